// Evaluation criteria: the grid's list and its edits, and the import of the official criteria.

#include "api/json_input.hpp"
#include "api/json_output.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "api/planning_json.hpp"
#include "store/criteria_repo.hpp"
#include "store/tasks_repo.hpp"

#include <boost/json.hpp>

#include <set>

namespace orvane::api {

namespace json = boost::json;

namespace {

json::object criterionJson(const domain::EvaluationCriterion& c) {
  // The record carries its links as the text of a JSON array.
  json::value links = c.linkedTaskIds ? json::value(domain::linkedTaskIdsText(*c.linkedTaskIds)) : nullptr;
  return json::object{{"id", c.id},
                      {"code", orNull(c.code)},
                      {"category", orNull(c.category)},
                      {"title", c.title},
                      {"description", orNull(c.description)},
                      {"indicator", orNull(c.indicator)},
                      {"maxPoints", c.maxPoints},
                      {"linkedTaskIds", std::move(links)},
                      {"order", c.order},
                      {"createdAt", c.createdAt},
                      {"updatedAt", c.updatedAt}};
}

// Links name the account's existing tasks, each once, in the order given; none is null.
void keepExistingTasks(store::Database& db, int64_t account, domain::EvaluationCriterion& c) {
  // A criterion without links keeps none.
  if (!c.linkedTaskIds) return;
  std::vector<int64_t> kept;
  std::set<int64_t> seen;
  for (int64_t id : *c.linkedTaskIds)
    if (seen.insert(id).second && store::taskExists(db, account, id)) kept.push_back(id);
  // When nothing is left, the links become absent rather than an empty list.
  if (kept.empty()) c.linkedTaskIds.reset();
  else c.linkedTaskIds = std::move(kept);
}

void checkCode(store::Database& db, int64_t account, const domain::EvaluationCriterion& c) {
  // The criterion's own id goes to the query, so keeping a criterion's existing code on update is
  // not a conflict.
  if (c.code && store::criterionCodeTaken(db, account, *c.code, c.id))
    throw http::conflict("Le critère " + *c.code + " existe déjà.");
}

}  // namespace

void registerEvaluationCriteriaRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/evaluation-criteria", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& c : store::listCriteria(ctx.db(), ctx.accountId())) out.push_back(criterionJson(c));
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/evaluation-criteria", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto criterion = db.transaction([&] {
      domain::EvaluationCriterion c;
      domain::applyCriterionFields(c, body, true);
      // The next order from the store is used only when the body gives no value for order.
      if (!Fields(body).hasValue("order")) c.order = store::nextCriterionOrder(db, account);
      // Links are filtered and the code checked inside the same transaction as the insert.
      keepExistingTasks(db, account, c);
      checkCode(db, account, c);
      store::insertCriterion(db, account, c);
      return c;
    });
    return http::Response::json(201, criterionJson(criterion));
  });

  router.add("PUT", "/api/evaluation-criteria/{id}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    int64_t id = pathId(ctx);
    auto criterion = db.transaction([&] {
      auto stored = store::findCriterion(db, account, id);
      if (!stored) throw http::notFound("Critère introuvable.");
      // Only the keys sent change: the grid's form leaves the official code and category alone.
      domain::EvaluationCriterion c = *stored;
      // With false only the keys sent change, and the rest comes from the stored copy.
      domain::applyCriterionFields(c, body, false);
      // Stored links are filtered again only when the body sends linkedTaskIds.
      if (Fields(body).has("linkedTaskIds")) keepExistingTasks(db, account, c);
      checkCode(db, account, c);
      store::updateCriterion(db, account, c);
      return c;
    });
    return http::Response::json(200, criterionJson(criterion));
  });

  router.add("DELETE", "/api/evaluation-criteria/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    bool deleted = db.transaction([&] { return store::deleteCriterion(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Critère introuvable.");
    return http::Response::noContent();
  });

  router.add("POST", "/api/evaluation-criteria/import", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto* list = body.if_contains("criteria");
    if (!list || !list->is_array()) throw http::badRequest("Le champ « criteria » doit être une liste de critères.");
    // An empty list is refused rather than answered with zero imported.
    if (list->as_array().empty()) throw http::badRequest("Aucun critère à importer.");

    // The whole list is checked before anything is written.
    std::vector<domain::EvaluationCriterion> criteria;
    std::vector<std::string> codes;
    std::set<std::string> seen;
    for (size_t i = 0; i < list->as_array().size(); ++i) {
      const auto& item = list->as_array()[i];
      // Errors name the item by its 1-based position in the list.
      std::string where = "Critère " + std::to_string(i + 1) + " : ";
      if (!item.is_object()) throw http::badRequest(where + "un critère doit être un objet.");
      domain::EvaluationCriterion c;
      // Imported criteria have no links yet: ids from elsewhere would name other tasks.
      json::object fields = item.as_object();
      // Links are removed from a copy of the item; the request body is left as it is.
      fields.erase("linkedTaskIds");
      try {
        domain::applyCriterionFields(c, fields, true);
      } catch (const http::HttpError& e) {
        // Any HttpError from the field rules becomes a 400 prefixed with the item's position,
        // whatever its own status.
        throw http::badRequest(where + e.what());
      }
      if (c.code) {
        // A code repeated within the list fails here, before the database is read.
        if (!seen.insert(*c.code).second)
          throw http::badRequest(where + "le code " + *c.code + " apparaît deux fois dans la liste.");
        // The codes are gathered for a single check against the stored criteria.
        codes.push_back(*c.code);
      }
      criteria.push_back(std::move(c));
    }

    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    db.transaction([&] {
      // One code already stored aborts the whole import, and nothing is inserted.
      if (auto taken = store::firstExistingCriterionCode(db, account, codes))
        throw http::conflict("Le critère " + *taken + " existe déjà.");
      // Appended: the imported criteria keep their own order after the grid's last one.
      auto existing = store::listCriteria(db, account);
      // The offset is the last listed criterion's order plus one: a grid ending at order 4 turns
      // imported orders 0, 1, 2 into 5, 6, 7; an empty grid adds nothing.
      int64_t offset = existing.empty() ? 0 : existing.back().order + 1;
      for (auto& c : criteria) {
        c.order += offset;
        store::insertCriterion(db, account, c);
      }
    });
    // The answer gives only how many criteria were inserted.
    return http::Response::json(201, json::object{{"imported", static_cast<int64_t>(criteria.size())}});
  });
}

}  // namespace orvane::api
