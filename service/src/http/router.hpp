#pragma once
// Maps method + path pattern to a handler. Patterns are literal segments and {name}
// placeholders; a placeholder named "id" or ending in "Id" only matches a positive integer.

#include "http/message.hpp"

#include <functional>
#include <string>
#include <vector>

namespace orvane {
struct Context;
}

namespace orvane::http {

enum class Access {
  Public,   // anyone
  Account,  // a signed-in account; 401 otherwise
};

using Handler = std::function<Response(Context&)>;

struct Route {
  std::string method;
  std::vector<std::string> segments;
  Access access;
  Handler handler;
  size_t maxBodyBytes = 0;  // 0: the service's default limit
};

class Router {
 public:
  void add(std::string method, const std::string& pattern, Access access, Handler handler);
  // A route whose body may exceed the service's default limit (a whole project file).
  void add(std::string method, const std::string& pattern, Access access, size_t maxBodyBytes, Handler handler);

  struct Match {
    const Route* route = nullptr;
    bool pathKnown = false;  // some route has this path, maybe with another method
    std::map<std::string, std::string> params;
  };
  Match match(const std::string& method, const std::string& path) const;

 private:
  std::vector<Route> routes_;
};

std::vector<std::string> splitPath(const std::string& path);

}  // namespace orvane::http
