// GET /api/changelog/recent: the newest releases of the notes read at start, for the
// changelog page and its badge. Public: the notes hold nothing of any account.

#include "api/routes.hpp"
#include "app/context.hpp"
#include "app/services.hpp"

#include <boost/json.hpp>

#include <algorithm>

namespace orvane::api {

namespace json = boost::json;

namespace {

constexpr size_t kDefaultLimit = 10;
constexpr size_t kMaxLimit = 50;

// `limit` from the query: digits only, 1 to 50; absent gives the default.
size_t limitOf(const http::Request& req) {
  auto it = req.query.find("limit");
  if (it == req.query.end()) return kDefaultLimit;
  const std::string& text = it->second;
  bool digits = !text.empty() && text.size() <= 3 &&
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  size_t n = digits ? std::stoul(text) : 0;
  if (n < 1 || n > kMaxLimit)
    throw http::badRequest("Le paramètre « limit » doit être un nombre entier entre 1 et 50.");
  return n;
}

}  // namespace

void registerChangelogRoutes(http::Router& router) {
  router.add("GET", "/api/changelog/recent", http::Access::Public, [](Context& ctx) {
    size_t limit = limitOf(ctx.req);
    const auto& releases = ctx.services.changelog;
    json::array items;
    for (size_t i = 0; i < releases.size() && i < limit; ++i) {
      const auto& r = releases[i];
      items.push_back(json::object{{"version", r.version}, {"date", r.date}, {"htmlUrl", r.htmlUrl}, {"body", r.body}});
    }
    return http::Response::json(200, json::object{{"items", std::move(items)}});
  });
}

}  // namespace orvane::api
