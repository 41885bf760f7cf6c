#pragma once
// RFC 3161 time stamps: the request for a SHA-256 imprint (with a fresh nonce, asking for the
// authority's certificate), its sending over HTTP(S), and the checks that make a token count:
// granted, our imprint and nonce, signed by a certificate made for time stamping and, when a
// CA file is configured, chained to it.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::tsa {

struct Settings {
  std::string url;          // http:// or https://; empty: no authority configured
  long timeoutSeconds = 15;
  std::string caFile;       // PEM certificates the signer must chain to; empty: not checked
};

using Digest = std::array<unsigned char, 32>;

enum class Failure {
  NotConfigured,  // no authority configured
  Unreachable,    // no answer in time, connection refused, HTTP failure
  Invalid,        // an answer that is not a granted token for our request
};

class StampError : public std::runtime_error {
 public:
  StampError(Failure failure, const std::string& detail) : std::runtime_error(detail), failure_(failure) {}
  Failure failure() const { return failure_; }

 private:
  Failure failure_;
};

// A time-stamp request (DER) and the nonce it carries.
struct Request {
  std::string der;
  std::string nonce;  // big-endian bytes
};
Request makeRequest(const Digest& digest);

// Checks a DER TimeStampResp against the request; gives the DER token (the signed
// ContentInfo) to embed. Throws StampError(Invalid) with the reason.
std::string verifyResponse(std::string_view response, const Request& request, const std::string& caFile);

// Sends the request to the authority and gives its verified token. Throws StampError.
std::string requestToken(const Settings& settings, const Digest& digest);

}  // namespace orvane::tsa
