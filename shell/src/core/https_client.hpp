#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace orvane {

// Bounds of one transfer.
struct HttpsLimits {
  std::uint64_t max_bytes = 0;
  std::chrono::seconds total{0};  // whole transfer; zero for none
  std::chrono::seconds stall{60};  // nothing received for this long ends the transfer
  std::chrono::seconds connect{30};
};

enum class HttpsErrorKind {
  not_https,        // the address, or a redirect, is not HTTPS
  certificate,      // the server's certificate is not trusted
  secure_connection,
  unreachable,
  timed_out,
  stalled,
  http_status,      // an answer other than 200
  too_large,
  truncated,        // fewer bytes than announced
  too_many_redirects,
  write_failed,     // the receiver refused the bytes
  other,
};

struct HttpsError {
  HttpsErrorKind kind = HttpsErrorKind::other;
  long status = 0;     // the HTTP status for http_status
  std::string detail;  // libcurl's own words, for the log
};

// Receives a download: `start` once before any byte with the announced size when there is
// one, then `write` for each piece (false stops the transfer as write_failed).
struct DownloadSink {
  std::function<void(std::optional<std::uint64_t> content_length)> start;
  std::function<bool(const char* data, std::size_t size)> write;
};

// HTTPS only, certificates and host names verified, redirects followed only to HTTPS.
// `extra_ca_pem` holds certificates trusted besides the system's (test builds only).
class HttpsClient {
 public:
  explicit HttpsClient(std::string user_agent, std::string extra_ca_pem = {});

  // A small document, held in memory.
  std::variant<std::string, HttpsError> fetch(const std::string& url, const HttpsLimits& limits) const;

  // A document streamed to `sink`; nothing on success.
  std::optional<HttpsError> download(const std::string& url, const HttpsLimits& limits,
                                     DownloadSink& sink) const;

 private:
  std::string user_agent_;
  std::string extra_ca_pem_;
};

}  // namespace orvane
