/*
 * Stores routes in the order added and matches a path by splitting it into segments the same way
 * as the patterns. Every route is tried, so a literal segment outranks a placeholder whatever the
 * order of adding.
 */
#include "http/router.hpp"

#include <algorithm>

namespace orvane::http {

// Empty segments vanish: "/api//risks/" gives {"api", "risks"}, and "/" gives none.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j;
  }
  return out;
}

static bool isIdName(const std::string& name) {
  return name == "id" || (name.size() > 2 && name.compare(name.size() - 2, 2, "Id") == 0);
}

static bool isPositiveInteger(const std::string& s) {
  // Accepts 1 to 15 digits without a leading zero: "42" passes, "042", "0" and "-1" do not.
  if (s.empty() || s.size() > 15 || s[0] == '0') return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Router::add(std::string method, const std::string& pattern, Access access, Handler handler) {
  routes_.push_back(Route{std::move(method), splitPath(pattern), access, std::move(handler)});
}

void Router::add(std::string method, const std::string& pattern, Access access, size_t maxBodyBytes,
                 Handler handler) {
  routes_.push_back(Route{std::move(method), splitPath(pattern), access, std::move(handler), maxBodyBytes});
}

Router::Match Router::match(const std::string& method, const std::string& path) const {
  Match result;
  auto parts = splitPath(path);
  // Literal segments win over placeholders ("/api/risks/reorder" before "/api/risks/{id}").
  int bestScore = -1;
  for (const auto& route : routes_) {
    if (route.segments.size() != parts.size()) continue;
    std::map<std::string, std::string> params;
    int score = 0;
    bool ok = true;
    for (size_t i = 0; i < parts.size() && ok; ++i) {
      const auto& seg = route.segments[i];
      // A segment is a placeholder only with at least one character between the braces.
      if (seg.size() > 2 && seg.front() == '{' && seg.back() == '}') {
        std::string name = seg.substr(1, seg.size() - 2);
        if (isIdName(name) && !isPositiveInteger(parts[i])) ok = false;
        else params[name] = parts[i];
      } else if (seg == parts[i]) {
        ++score;
      } else {
        ok = false;
      }
    }
    if (!ok) continue;
    // Set before the method check, so a caller can tell a path served under another method from an
    // unknown one.
    result.pathKnown = true;
    if (route.method != method && !(method == "HEAD" && route.method == "GET")) continue;
    // Strictly greater: between routes with the same score, the first added wins.
    if (score > bestScore) {
      bestScore = score;
      result.route = &route;
      result.params = std::move(params);
    }
  }
  return result;
}

}  // namespace orvane::http
