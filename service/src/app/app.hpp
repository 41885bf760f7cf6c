#pragma once
// The whole request pipeline: API routes with sessions and errors, then the web UI's files.

#include "app/services.hpp"
#include "http/message.hpp"
#include "http/router.hpp"
#include "http/static_files.hpp"

namespace orvane {

class App {
 public:
  explicit App(Services& services);

  // Never throws: every failure becomes an answer.
  http::Response handle(http::Request& req);
  // The largest body the route of this request accepts.
  size_t bodyLimit(const std::string& method, const std::string& path) const;

 private:
  http::Response handleApi(http::Request& req, uint64_t requestId);
  bool originAllowed(const http::Request& req) const;

  Services& services_;
  http::Router router_;
  http::StaticFiles files_;
};

// The one log line of a request: method, path (never the query, which may hold a token),
// status and duration.
void logRequest(const std::string& method, const std::string& path, int status, double milliseconds);

}  // namespace orvane
