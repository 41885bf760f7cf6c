/*
 * Builds an RFC 3161 request, posts it with libcurl and accepts the answer only after OpenSSL has
 * checked it against that same request. requestToken drives the sequence: makeRequest, the HTTP
 * exchange, then verifyResponse, which re-reads the request DER so the version, imprint and nonce
 * it compares are the ones sent. Answer failures become StampError; memory and library faults stay
 * std::runtime_error.
 */
#include "export/tsa_client.hpp"

#include <curl/curl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/rand.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <mutex>

namespace orvane::tsa {

namespace {

// An answer larger than this is not a time stamp.
constexpr size_t kMaxResponseBytes = 1u << 20;

// Owned pairs an OpenSSL type with its free function, so each object is released on every throw
// path.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

using TsReq = Owned<TS_REQ, TS_REQ_free>;
using TsResp = Owned<TS_RESP, TS_RESP_free>;
using TsMsgImprint = Owned<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free>;
using Algor = Owned<X509_ALGOR, X509_ALGOR_free>;
using Bignum = Owned<BIGNUM, BN_free>;
using Asn1Integer = Owned<ASN1_INTEGER, ASN1_INTEGER_free>;
using VerifyCtx = Owned<TS_VERIFY_CTX, TS_VERIFY_CTX_free>;
using Store = Owned<X509_STORE, X509_STORE_free>;

// Clears OpenSSL's error queue so a later error text on this thread does not pick up these
// entries.
[[noreturn]] void invalid(const std::string& why) {
  ERR_clear_error();
  throw StampError(Failure::Invalid, why);
}

TsReq parseRequest(const Request& request) {
  const auto* p = reinterpret_cast<const unsigned char*>(request.der.data());
  TsReq req(d2i_TS_REQ(nullptr, &p, static_cast<long>(request.der.size())));
  if (!req) throw std::runtime_error("requête d'horodatage illisible");
  return req;
}

// libcurl write callback: once the body would pass 1 MiB it returns 0, a count other than the one
// given, so the transfer stops with CURLE_WRITE_ERROR, which requestToken reports as too large.
size_t collect(char* data, size_t size, size_t count, void* target) {
  auto* out = static_cast<std::string*>(target);
  size_t n = size * count;
  if (out->size() + n > kMaxResponseBytes) return 0;  // aborts the transfer
  out->append(data, n);
  return n;
}

}  // namespace

Request makeRequest(const Digest& digest) {
  TsReq req(TS_REQ_new());
  TsMsgImprint imprint(TS_MSG_IMPRINT_new());
  Algor algorithm(X509_ALGOR_new());
  Bignum random(BN_new());
  if (!req || !imprint || !algorithm || !random) throw std::runtime_error("mémoire insuffisante");
  X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr);
  // The nonce ties the answer to this request: a replayed or foreign token is refused.
  if (!BN_rand(random.get(), 64, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY)) throw std::runtime_error("aléa indisponible");
  // BN_rand made 64 bits with the top bit set, so the nonce always has exactly 8 significant
  // bytes, the length of out.nonce.
  Asn1Integer nonce(BN_to_ASN1_INTEGER(random.get(), nullptr));
  // Version 1, the SHA-256 imprint, the nonce, and a request for the authority's certificate,
  // which verifyResponse needs to find the signer inside the token.
  if (!nonce || !TS_REQ_set_version(req.get(), 1) || !TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) ||
      !TS_MSG_IMPRINT_set_msg(imprint.get(), const_cast<unsigned char*>(digest.data()), static_cast<int>(digest.size())) ||
      !TS_REQ_set_msg_imprint(req.get(), imprint.get()) || !TS_REQ_set_nonce(req.get(), nonce.get()) ||
      !TS_REQ_set_cert_req(req.get(), 1))
    throw std::runtime_error("requête d'horodatage impossible à construire");

  Request out;
  // The first i2d call only measures; the second writes into the sized buffer and advances p.
  int n = i2d_TS_REQ(req.get(), nullptr);
  if (n <= 0) throw std::runtime_error("requête d'horodatage impossible à encoder");
  out.der.resize(static_cast<size_t>(n));
  auto* p = reinterpret_cast<unsigned char*>(out.der.data());
  i2d_TS_REQ(req.get(), &p);
  std::string nonceBytes(static_cast<size_t>(BN_num_bytes(random.get())), '\0');
  BN_bn2bin(random.get(), reinterpret_cast<unsigned char*>(nonceBytes.data()));
  out.nonce = std::move(nonceBytes);
  return out;
}

std::string verifyResponse(std::string_view response, const Request& request, const std::string& caFile) {
  const auto* p = reinterpret_cast<const unsigned char*>(response.data());
  TsResp resp(d2i_TS_RESP(nullptr, &p, static_cast<long>(response.size())));
  if (!resp) invalid("réponse illisible");
  // d2i stops after one structure; p must end at the last byte, so appended data is refused.
  if (p != reinterpret_cast<const unsigned char*>(response.data()) + response.size())
    invalid("octets en trop après la réponse");

  long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(resp.get())));
  // Both granted statuses are accepted; any other status is invalid.
  if (status != TS_STATUS_GRANTED && status != TS_STATUS_GRANTED_WITH_MODS)
    invalid("demande refusée (statut " + std::to_string(status) + ")");
  PKCS7* token = TS_RESP_get_token(resp.get());
  if (!token || !PKCS7_type_is_signed(token)) invalid("jeton absent");

  // The signer must be one certificate carried by the token (we asked for it).
  STACK_OF(X509)* signers = PKCS7_get0_signers(token, nullptr, 0);
  // The stack is freed here but not its certificates, which belong to the token, so signer stays
  // usable afterwards.
  if (!signers || sk_X509_num(signers) != 1) {
    sk_X509_free(signers);
    invalid("certificat du signataire absent");
  }
  X509* signer = sk_X509_value(signers, 0);
  sk_X509_free(signers);
  if (X509_check_purpose(signer, X509_PURPOSE_TIMESTAMP_SIGN, 0) != 1)
    invalid("certificat du signataire non destiné à l'horodatage");

  Store store(X509_STORE_new());
  if (!store) throw std::runtime_error("mémoire insuffisante");
  // With a CA file the chain is built up to those certificates; otherwise the signer itself is the
  // only anchor, and PARTIAL_CHAIN lets verification stop at it.
  if (!caFile.empty()) {
    if (X509_STORE_load_file(store.get(), caFile.c_str()) != 1) invalid("fichier des autorités illisible");
  } else {
    // No trust anchor configured: the signature is checked against the signer's own
    // certificate, which must still be a time-stamping certificate.
    if (X509_STORE_add_cert(store.get(), signer) != 1) invalid("certificat du signataire inutilisable");
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
  }

  TsReq req = parseRequest(request);
  // Version, imprint (algorithm and digest) and nonce as in our request, plus the signature.
  VerifyCtx ctx(TS_REQ_to_TS_VERIFY_CTX(req.get(), nullptr));
  if (!ctx) throw std::runtime_error("vérification impossible à préparer");
  TS_VERIFY_CTX_add_flags(ctx.get(), TS_VFY_SIGNATURE);
  TS_VERIFY_CTX_set_store(ctx.get(), store.release());  // owned by the context from here
  // The last queued OpenSSL error becomes part of the reason; an empty queue leaves that text
  // empty.
  if (TS_RESP_verify_response(ctx.get(), resp.get()) != 1) {
    unsigned long e = ERR_peek_last_error();
    char text[256] = "";
    if (e) ERR_error_string_n(e, text, sizeof text);
    invalid(std::string("jeton refusé à la vérification : ") + text);
  }

  // Only the token, not the whole response, is encoded: it is what /Contents receives.
  int n = i2d_PKCS7(token, nullptr);
  if (n <= 0) invalid("jeton impossible à encoder");
  std::string der(static_cast<size_t>(n), '\0');
  auto* out = reinterpret_cast<unsigned char*>(der.data());
  i2d_PKCS7(token, &out);
  return der;
}

std::string requestToken(const Settings& settings, const Digest& digest) {
  if (settings.url.empty()) throw StampError(Failure::NotConfigured, "aucune autorité d'horodatage configurée");
  // curl_global_init runs once per process, on the first call, even with several threads.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  Request request = makeRequest(digest);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error("client HTTP indisponible");
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/timestamp-query");
  headers = curl_slist_append(headers, "Accept: application/timestamp-reply");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
  std::string body;
  char errorText[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, settings.url.c_str());
  // Only the web: a configured address can never make the service read a file or talk SMTP.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, so a 3xx answer falls to the non-200 case below and counts as
  // invalid.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.der.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.der.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // Keeps libcurl's timeouts from using signals, since the call may run on a worker thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, settings.timeoutSeconds);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings.timeoutSeconds);
  CURLcode rc = curl_easy_perform(c);
  // Tested first: this error is the callback's size limit, not a network fault.
  if (rc == CURLE_WRITE_ERROR) throw StampError(Failure::Invalid, "réponse trop grande");
  if (rc != CURLE_OK)
    throw StampError(Failure::Unreachable, std::string("autorité injoignable : ") +
                                               (errorText[0] ? errorText : curl_easy_strerror(rc)));
  long httpStatus = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
  // A server in trouble is worth another try later; any other refusal is an invalid answer.
  if (httpStatus >= 500) throw StampError(Failure::Unreachable, "autorité en erreur HTTP " + std::to_string(httpStatus));
  if (httpStatus != 200) throw StampError(Failure::Invalid, "réponse HTTP " + std::to_string(httpStatus));
  return verifyResponse(body, request, settings.caFile);
}

}  // namespace orvane::tsa
