// Session endpoints under /api/auth. Errors here use {"code", "message"}.

#include "api/routes.hpp"
#include "api/session_json.hpp"
#include "app/context.hpp"
#include "app/services.hpp"
#include "auth/sessions.hpp"

#include <boost/json.hpp>

namespace orvane::api {

namespace json = boost::json;

json::value sessionJson(const SessionInfo& s) {
  const Account& a = s.account;
  return json::object{
      {"session", json::object{{"id", s.id},
                               {"userId", std::to_string(a.id)},
                               {"createdAt", s.createdAt},
                               {"expiresAt", s.expiresAt}}},
      {"user", json::object{{"id", std::to_string(a.id)},
                            {"name", a.name},
                            {"email", a.email},
                            {"image", a.image ? json::value(*a.image) : json::value(nullptr)},
                            {"role", a.role},
                            {"emailVerified", a.emailVerified},
                            {"createdAt", a.createdAt},
                            {"updatedAt", a.updatedAt}}},
  };
}

void registerAuthRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/auth/get-session", Access::Public, [](Context& ctx) {
    return http::Response::json(200, ctx.session ? sessionJson(*ctx.session) : json::value(nullptr));
  });

  // Desktop mode without the shell: the address printed on the service's terminal.
  router.add("GET", "/api/auth/local-link", Access::Public, [](Context& ctx) {
    const Config& config = ctx.config();
    auto it = ctx.req.query.find("token");
    if (!config.isDesktop || it == ctx.req.query.end() || !ctx.services.localLink.redeem(it->second))
      throw http::HttpError(403, "Ce lien d'accès local n'est plus valide. Relancez Orvane pour en obtenir un nouveau.");
    auto r = http::Response::redirect("/");
    r.headers.emplace_back("Set-Cookie", auth::desktopCookie(config.desktopSecret));
    return r;
  });
}

}  // namespace orvane::api
