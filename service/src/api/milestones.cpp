// Milestones: list by date, create, update, delete.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/milestones_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

void registerMilestoneRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/milestones", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& m : store::listMilestones(ctx.db(), ctx.accountId())) out.push_back(milestoneJson(m));
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/milestones", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    store::Milestone m;
    domain::applyMilestoneFields(m, body, true);
    auto& db = ctx.db();
    db.transaction([&] { store::insertMilestone(db, ctx.accountId(), m); });
    return http::Response::json(201, milestoneJson(m));
  });

  router.add("PUT", "/api/milestones/{id}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto m = db.transaction([&] {
      auto stored = store::findMilestone(db, account, pathId(ctx));
      if (!stored) throw http::notFound("Jalon introuvable.");
      domain::applyMilestoneFields(*stored, body, false);
      store::updateMilestone(db, account, *stored);
      return *stored;
    });
    return http::Response::json(200, milestoneJson(m));
  });

  router.add("DELETE", "/api/milestones/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    bool deleted = db.transaction([&] { return store::deleteMilestone(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Jalon introuvable.");
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
