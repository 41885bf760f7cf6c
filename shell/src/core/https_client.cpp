/*
 * Runs one HTTPS transfer per call on a new libcurl handle. download sets the protocol,
 * verification, redirect, timeout and size options, streams the body through on_data into the
 * caller's DownloadSink, and maps a libcurl failure to an HttpsError kind. A Transfer record is
 * shared between download and on_data, and on_data stores its own reason for stopping in `abort`,
 * which error_of prefers over the libcurl code. fetch wraps download with a sink that appends to a
 * string. When extra PEM certificates are configured, add_extra_certificates loads them into the
 * store of each connection.
 */
#include "core/https_client.hpp"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

#include "core/release_manifest.hpp"

namespace orvane {
namespace {

// Per-call state that reaches on_data through CURLOPT_WRITEDATA; it lives on download's stack for
// the whole perform.
struct Transfer {
  const HttpsLimits* limits = nullptr;
  DownloadSink* sink = nullptr;
  CURL* curl = nullptr;
  bool started = false;
  std::uint64_t received = 0;
  std::optional<HttpsError> abort;  // set when a callback stopped the transfer
};

// libcurl's write callback, where the item size is always 1, so `size` is the byte count of the
// piece. Returning anything other than `size` stops the transfer.
std::size_t on_data(char* data, std::size_t, std::size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // The first piece is checked before anything reaches the sink: a status other than 200 stops the
  // transfer, and start runs once with the announced length, or with nothing when libcurl reports
  // -1.
  if (!t->started) {
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
      t->abort = HttpsError{HttpsErrorKind::http_status, status, "unexpected status"};
      return CURL_WRITEFUNC_ERROR;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t->started = true;
    t->sink->start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                               : std::nullopt);
  }
  // Checked before counting, so the sink never receives a byte past max_bytes: with max_bytes 100
  // and 90 received, a piece of 20 aborts as too_large.
  if (t->received + size > t->limits->max_bytes) {
    t->abort = HttpsError{HttpsErrorKind::too_large, 0, "more bytes than allowed"};
    return CURL_WRITEFUNC_ERROR;
  }
  // received counts what is handed to the sink, even when the sink then refuses it.
  t->received += size;
  if (!t->sink->write(data, size)) {
    t->abort = HttpsError{HttpsErrorKind::write_failed, 0, "the receiver refused the data"};
    return CURL_WRITEFUNC_ERROR;
  }
  return size;
}

// Adds the extra certificates to the store the connection verifies against, so that they
// count besides the system's.
CURLcode add_extra_certificates(CURL*, void* ssl_ctx, void* user) {
  const auto* pem = static_cast<const std::string*>(user);
  // The memory BIO only reads the string, and the unique_ptr frees it on every return.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())),
                                                &BIO_free);
  if (!bio) return CURLE_SSL_CERTPROBLEM;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  int added = 0;
  // Reads certificates until the buffer runs out. Each X509 is freed after the add because the
  // store takes its own reference.
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    X509_free(cert);
  }
  // A PEM text that adds no certificate at all makes the connection fail with a certificate
  // problem.
  return added > 0 ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

// A reason recorded by on_data wins. Otherwise the libcurl code picks the kind, and the detail is
// the error buffer, or libcurl's generic text when that buffer is empty.
HttpsError error_of(CURLcode code, const Transfer& t, const char* detail) {
  if (t.abort) return *t.abort;
  HttpsError e{HttpsErrorKind::other, 0, detail[0] ? detail : curl_easy_strerror(code)};
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: e.kind = HttpsErrorKind::not_https; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      e.kind = HttpsErrorKind::certificate;
      break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
      e.kind = HttpsErrorKind::secure_connection;
      break;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      e.kind = HttpsErrorKind::unreachable;
      break;
    case CURLE_OPERATION_TIMEDOUT: {
      // One code for both the overall limit and the stall limit: the clock tells them apart.
      double elapsed = 0;
      curl_easy_getinfo(t.curl, CURLINFO_TOTAL_TIME, &elapsed);
      const auto total = t.limits->total.count();
      // Elapsed time is compared with half a second of slack: with total 60, an elapsed 59.6
      // counts as timed_out and 20.0 as stalled. With total zero, every timeout is reported as
      // stalled.
      e.kind = total > 0 && elapsed + 0.5 >= static_cast<double>(total) ? HttpsErrorKind::timed_out
                                                                       : HttpsErrorKind::stalled;
      break;
    }
    case CURLE_HTTP_RETURNED_ERROR:
      e.kind = HttpsErrorKind::http_status;
      // With FAILONERROR, libcurl fails on a status of 400 or above before the body reaches
      // on_data, so the status is read here instead.
      curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &e.status);
      break;
    case CURLE_FILESIZE_EXCEEDED: e.kind = HttpsErrorKind::too_large; break;
    case CURLE_PARTIAL_FILE: e.kind = HttpsErrorKind::truncated; break;
    case CURLE_TOO_MANY_REDIRECTS: e.kind = HttpsErrorKind::too_many_redirects; break;
    default: break;
  }
  return e;
}

}  // namespace

HttpsClient::HttpsClient(std::string user_agent, std::string extra_ca_pem)
    : user_agent_(std::move(user_agent)), extra_ca_pem_(std::move(extra_ca_pem)) {}

std::optional<HttpsError> HttpsClient::download(const std::string& url, const HttpsLimits& limits,
                                                DownloadSink& sink) const {
  // Checked here too so that a plain address never reaches the network, whatever libcurl
  // was built to accept.
  if (!is_https_url(url)) return HttpsError{HttpsErrorKind::not_https, 0, "not an https address"};

  // The handle is freed on every return. transfer and detail are locals of this call, so they
  // outlive curl_easy_perform.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return HttpsError{HttpsErrorKind::other, 0, "curl_easy_init failed"};
  CURL* curl = handle.get();
  Transfer transfer;
  transfer.limits = &limits;
  transfer.sink = &sink;
  transfer.curl = curl;
  char detail[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The first request and every redirect are both limited to https.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // NOSIGNAL keeps libcurl from using signals for name-resolution timeouts, which libcurl requires
  // when it is used from several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect.count()));
  if (limits.total.count() > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.total.count()));
  // Less than one byte per second for `stall` seconds ends the transfer, which is how stalled
  // arises; a stall of zero turns this check off.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall.count()));
  // For libcurl a limit of 0 means none, yet on_data still refuses the first non-empty piece when
  // max_bytes is 0.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (!extra_ca_pem_.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &add_extra_certificates);
    // The callback receives a pointer to the member string itself, which lives as long as the
    // client.
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &extra_ca_pem_);
  }

  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) return error_of(code, transfer, detail);
  if (!transfer.started) {
    // An empty answer never reaches the data callback.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) return HttpsError{HttpsErrorKind::http_status, status, "unexpected status"};
    // start(0) gives an empty 200 answer the same single start call that a body would get.
    sink.start(0);
  }
  return std::nullopt;
}

std::variant<std::string, HttpsError> HttpsClient::fetch(const std::string& url,
                                                         const HttpsLimits& limits) const {
  // Collects the whole body in memory, and max_bytes in `limits` is the only bound on its size.
  std::string body;
  DownloadSink sink{
      [](std::optional<std::uint64_t>) {},
      [&body](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
      },
  };
  if (auto error = download(url, limits, sink)) return *error;
  return body;
}

}  // namespace orvane
