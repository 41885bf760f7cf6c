// Sections: list, create, rename or move, delete, and the default sections of a TPI.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/section_input.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/project_settings.hpp"
#include "domain/section_rules.hpp"
#include "store/project_settings_repo.hpp"
#include "store/sections_repo.hpp"

namespace orvane::api {

namespace json = boost::json;


// All five section routes need a session with an account and act only on that account's sections.
void registerSectionRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/sections", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& s : store::listSections(ctx.db(), ctx.accountId())) out.push_back(sectionJson(s));
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/sections", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    Fields f(body);
    // Name and phase are read and checked before the transaction opens, so an invalid body never
    // starts one.
    auto name = readSectionName(f);
    auto phase = readSectionPhase(f);
    auto& db = ctx.db();
    auto section = db.transaction([&] { return store::appendSection(db, ctx.accountId(), name, phase); });
    return http::Response::json(201, sectionJson(section));
  });

  router.add("POST", "/api/sections/seed-defaults", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    std::string methodology;
    // Order of choice: the query's methodology if `isKnownMethodology` accepts it, else the saved
    // setting, else "hermes" when no settings exist; e.g. `?methodology=xyz` with no saved
    // settings seeds the "hermes" defaults.
    if (auto it = ctx.req.query.find("methodology"); it != ctx.req.query.end()) methodology = it->second;
    if (!domain::isKnownMethodology(methodology)) {
      auto settings = store::loadProjectSettings(db, account);
      methodology = settings ? settings->methodology : "hermes";
    }
    int64_t created = db.transaction([&]() -> int64_t {
      // Only an account without any section gets the defaults, so a second call (or a wizard
      // run twice) never duplicates them.
      if (store::countSections(db, account) > 0) return 0;
      auto templates = domain::defaultSections(methodology);
      for (const auto& t : templates) store::appendSection(db, account, t.name, t.phase);
      return static_cast<int64_t>(templates.size());
    });
    // 201 with the number created, or 200 with `created: 0` when the account already had sections.
    return http::Response::json(created > 0 ? 201 : 200, json::object{{"created", created}});
  });

  router.add("PUT", "/api/sections/{id}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    Fields f(body);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    int64_t id = pathId(ctx);
    auto section = db.transaction([&] {
      auto stored = store::findSection(db, account, id);
      if (!stored) throw http::notFound("Section introuvable.");
      // Either field alone is enough: the missing one keeps its stored value, and both are written
      // by one `renameSection`.
      if (f.has("name") || f.has("phase")) {
        std::string name = f.has("name") ? readSectionName(f) : stored->name;
        auto phase = f.has("phase") ? readSectionPhase(f) : stored->phase;
        store::renameSection(db, account, id, name, phase);
      }
      if (f.hasValue("order")) {
        // Dereferenced without a check because `hasValue` just confirmed a value; a value that is
        // not an integer is left to `optInt` to refuse.
        auto position = *f.optInt("order");
        // Only the lower bound is checked here; a position past the end is left to `moveSection`.
        if (position < 0) throw http::badRequest("L'ordre doit être un nombre entier positif ou nul.");
        store::moveSection(db, account, id, position);
      }
      // Re-read after the rename and the move, so the answer shows both as stored.
      return *store::findSection(db, account, id);
    });
    return http::Response::json(200, sectionJson(section));
  });

  router.add("DELETE", "/api/sections/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    bool deleted = db.transaction([&] { return store::deleteSection(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Section introuvable.");
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
