#include "api/json_input.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/checklist_repo.hpp"
#include "store/project_settings_repo.hpp"
#include "store/risks_repo.hpp"

#include <boost/json.hpp>

namespace orvane::api {

void registerProjectSettingsRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/project-settings", Access::Account, [](Context& ctx) {
    auto settings = store::loadProjectSettings(ctx.db(), ctx.accountId());
    return http::Response::json(200, settings ? domain::toJson(*settings) : boost::json::value(nullptr));
  });

  router.add("PUT", "/api/project-settings", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    auto saved = db.transaction([&] {
      auto current = store::loadProjectSettings(db, ctx.accountId());
      auto next = domain::applySettings(current, body);
      store::saveProjectSettings(db, ctx.accountId(), next);
      // The project's first save brings the official checklist along; later saves leave it.
      if (!current)
        store::createOfficialChecklistIfNone(db, ctx.accountId(), next.startDate, next.endDate, next.excludedDays);
      // The risk register starts with its default categories when the project is made.
      if (!current) store::ensureDefaultRiskCategories(db, ctx.accountId());
      return next;
    });
    return http::Response::json(200, domain::toJson(saved));
  });
}

}  // namespace orvane::api
