#pragma once
// The HTTP/1.1 server: accepts connections on one address and hands each parsed request to
// a handler function. Beast stays inside server.cpp.

#include "http/message.hpp"

#include <cstdint>
#include <functional>
#include <functional>
#include <memory>
#include <string>

namespace orvane::http {

struct ServerOptions {
  size_t maxBodyBytes = 10 * 1024 * 1024;
  unsigned threads = 2;
  // The body limit of one request, from its method and percent-decoded path; maxBodyBytes
  // when unset.
  std::function<size_t(const std::string& method, const std::string& path)> bodyLimit;
};

class Server {
 public:
  using HandlerFn = std::function<Response(Request&)>;

  Server(ServerOptions options, HandlerFn handler);
  ~Server();

  // Binds host:port (port 0: any free port). Throws std::system_error when it cannot.
  uint16_t listen(const std::string& host, uint16_t port);
  // Serves until stop() or SIGINT/SIGTERM.
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvane::http
