// Baselines: frozen copies of the planning to compare against.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/text.hpp"
#include "store/planning_reads_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

// Every route passes the signed-in account id to the store, so another account's baseline answers
// 404 as if it did not exist.
void registerBaselineRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/baselines", Access::Account, [](Context& ctx) {
    json::array out;
    // The list and the creation answer build baselineJson with false; only the single read passes
    // true.
    for (const auto& b : store::listBaselines(ctx.db(), ctx.accountId())) out.push_back(baselineJson(b, false));
    return http::Response::json(200, out);
  });

  router.add("GET", "/api/baselines/{id}", Access::Account, [](Context& ctx) {
    auto b = store::findBaseline(ctx.db(), ctx.accountId(), pathId(ctx));
    if (!b) throw http::notFound("Baseline introuvable.");
    return http::Response::json(200, baselineJson(*b, true));
  });

  router.add("POST", "/api/baselines", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    Fields f(body);
    auto name = f.requiredText("name", "Le nom de la baseline est requis.");
    // Counted with domain::characterCount: 200 characters pass, 201 are refused.
    if (domain::characterCount(name) > 200)
      throw http::badRequest("Le nom de la baseline est trop long (200 caractères au plus).");
    auto& db = ctx.db();
    auto b = db.transaction([&] { return store::createBaseline(db, ctx.accountId(), name); });
    return http::Response::json(201, baselineJson(b, false));
  });

  router.add("DELETE", "/api/baselines/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // A false result, meaning nothing matched for this account, becomes the 404.
    bool deleted = db.transaction([&] { return store::deleteBaseline(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Baseline introuvable.");
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
