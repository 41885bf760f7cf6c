// The signed-in account itself: DELETE /api/account removes it with everything it owns.

#include "api/routes.hpp"
#include "app/context.hpp"
#include "auth/accounts.hpp"
#include "auth/sessions.hpp"

#include <boost/json.hpp>

namespace orvane::api {

void registerAccountRoutes(http::Router& router) {
  router.add("DELETE", "/api/account", http::Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    int64_t id = ctx.accountId();
    db.transaction([&] {
      // Every account-owned table cascades from accounts, sessions and e-mailed links included.
      auth::deleteAccount(db, id);
      // The desktop application always has its local account: a fresh, empty one replaces it.
      if (ctx.config().isDesktop) auth::ensureLocalAccount(db);
    });
    if (!ctx.config().isDesktop)
      ctx.extraHeaders.emplace_back("Set-Cookie", auth::sessionCookie(ctx.config(), "", 0));
    return http::Response::json(200, boost::json::object{{"success", true}});
  });
}

}  // namespace orvane::api
