// The risk categories: list, create, rename (its risks follow), delete (its risks move to the
// chosen fallback). Names are unique per account ignoring case.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/risk_input.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/risks_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

namespace {

// Shared by create and rename so both answer a name clash with the same 409 message.
constexpr const char* kDuplicate = "Une catégorie porte déjà ce nom.";

// A missing or null name becomes the empty text, which is left to checkRiskCategoryName to accept
// or refuse.
std::string readName(const http::Request& req) {
  auto body = parseObject(req);
  std::string name = Fields(body).optText("name").value_or(std::string());
  domain::checkRiskCategoryName(name);
  return name;
}

}  // namespace

void registerRiskCategoryRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/risk-categories", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& c : store::listRiskCategories(ctx.db(), ctx.accountId())) out.push_back(riskCategoryJson(c));
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/risk-categories", Access::Account, [](Context& ctx) {
    std::string name = readName(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto category = db.transaction([&] {
      // The lookup ignores case, so "Budget" clashes with an existing "budget"; it runs in the
      // same transaction as the insert.
      if (store::findRiskCategoryNamed(db, account, name)) throw http::conflict(kDuplicate);
      domain::RiskCategory c;
      c.name = name;
      store::insertRiskCategory(db, account, c);
      return c;
    });
    return http::Response::json(201, riskCategoryJson(category));
  });

  router.add("PUT", "/api/risk-categories/{id}", Access::Account, [](Context& ctx) {
    std::string name = readName(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    int64_t id = pathId(ctx);
    auto category = db.transaction([&] {
      auto stored = store::findRiskCategory(db, account, id);
      if (!stored) throw http::notFound("Catégorie introuvable.");
      // Renaming to the same name in other letter cases is allowed.
      if (auto same = store::findRiskCategoryNamed(db, account, name); same && same->id != id)
        throw http::conflict(kDuplicate);
      store::renameRiskCategory(db, account, id, name);
      // Risks name their category: they follow it.
      store::moveRisksToCategory(db, account, stored->name, name);
      // The loaded copy is changed in place so the response shows the new name without reading the
      // row again.
      stored->name = name;
      return *stored;
    });
    return http::Response::json(200, riskCategoryJson(category));
  });

  router.add("DELETE", "/api/risk-categories/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    int64_t id = pathId(ctx);
    const char* noFallback = "Choisissez une autre catégorie existante pour reprendre les risques de celle-ci.";
    std::string fallbackName;
    // The body is optional; with none the fallback stays empty and is refused inside the
    // transaction, after the 404 check.
    if (!ctx.req.body.empty()) fallbackName = Fields(parseObject(ctx.req)).optText("fallbackCategory").value_or("");
    int64_t moved = db.transaction([&] {
      auto stored = store::findRiskCategory(db, account, id);
      if (!stored) throw http::notFound("Catégorie introuvable.");
      if (fallbackName.empty()) throw http::badRequest(noFallback);
      auto fallback = store::findRiskCategoryNamed(db, account, fallbackName);
      // Without another category to go to, the risks would be filed under none.
      if (!fallback || fallback->id == id) throw http::badRequest(noFallback);
      // Risks are moved before the delete; their count is what the route returns.
      int64_t n = store::moveRisksToCategory(db, account, stored->name, fallback->name);
      store::deleteRiskCategory(db, account, id);
      return n;
    });
    // risksUpdated is 0 when the deleted category had no risks.
    return http::Response::json(200, json::object{{"risksUpdated", moved}});
  });
}

}  // namespace orvane::api
