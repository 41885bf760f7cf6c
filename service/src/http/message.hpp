#pragma once
// Plain request/response types shared by the router and the handlers. They keep Beast out of
// every handler file, so that only the server translation unit pays for its headers.

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::http {

struct Request {
  std::string method;   // upper case
  std::string target;   // as received
  std::string path;     // percent-decoded path, without the query
  std::map<std::string, std::string> query;
  std::vector<std::pair<std::string, std::string>> headers;  // names lower case
  std::string body;
  std::string remoteAddress;
  std::map<std::string, std::string> params;  // filled by the router from {name} segments

  // First header with that (lower-case) name, or empty.
  std::string_view header(std::string_view name) const;
  std::optional<std::string> cookie(std::string_view name) const;
  const std::string& param(const std::string& name) const;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Set by a handler whose answer is made later on another thread (a PDF export): the server
  // calls it once with the function that sends the finished answer, and reads the
  // connection's next request only after that. The other members are then unused.
  std::function<void(std::function<void(Response)>)> later;

  void setHeader(std::string name, std::string value);
  // Applies `change` to the answer once it is known: now, or when a later answer is made.
  void amend(std::function<void(Response&)> change);
  static Response json(int status, const boost::json::value& value);
  static Response noContent();
  static Response redirect(const std::string& location);
};

// Thrown by handlers for an expected refusal; the message is the French sentence shown to users.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, std::string message) : std::runtime_error(std::move(message)), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

inline HttpError badRequest(std::string message) { return {400, std::move(message)}; }
inline HttpError notFound(std::string message = "Ressource introuvable.") { return {404, std::move(message)}; }
inline HttpError conflict(std::string message) { return {409, std::move(message)}; }

// Session endpoints answer {"code", "message"} instead of {"error"}.
class AuthError : public std::runtime_error {
 public:
  AuthError(int status, std::string code, std::string message)
      : std::runtime_error(std::move(message)), status_(status), code_(std::move(code)) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }

 private:
  int status_;
  std::string code_;
};

std::string percentDecode(std::string_view in, bool plusIsSpace);
std::map<std::string, std::string> parseQuery(std::string_view query);

}  // namespace orvane::http
