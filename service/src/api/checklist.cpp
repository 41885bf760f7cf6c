// The deliverables checklist: the official list (created with the project, or at the first
// read for a project set up before the list existed) and the changes of one item.

#include "api/json_input.hpp"
#include "api/json_output.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/checklist.hpp"
#include "store/checklist_repo.hpp"
#include "store/project_settings_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

namespace {

// Optional fields go out as null when absent, so every key is always present.
json::object itemJson(const domain::ChecklistItem& i) {
  return json::object{{"id", i.id},
                      {"key", orNull(i.key)},
                      {"label", i.label},
                      {"description", orNull(i.description)},
                      {"status", i.status},
                      {"isDone", i.isDone},
                      {"plannedDate", orNull(i.plannedDate)},
                      {"actualDate", orNull(i.actualDate)},
                      {"order", i.order},
                      {"createdAt", i.createdAt},
                      {"updatedAt", i.updatedAt}};
}

// Null clears the date. A string is passed on exactly as sent, neither trimmed nor checked here;
// any other type is a 400 with the caller's message.
std::optional<std::string> readDate(const json::value& v, const char* message) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw http::badRequest(message);
  return std::string(v.as_string());  // checked by the rule, untrimmed: " 2026-03-02" is not a date
}

// Builds a partial change: only the keys present in the body are set, and the other fields of the
// item stay as stored.
domain::ChecklistChange readChange(const json::object& body) {
  // The wording of the official list is fixed.
  if (body.contains("label") || body.contains("description"))
    throw http::badRequest("Le libellé et la description d'un livrable ne se modifient pas.");
  domain::ChecklistChange change;
  bool known = false;
  if (auto* v = body.if_contains("status")) {
    known = true;
    // A non-string status is carried on as the empty string rather than refused at this point.
    change.status = v->is_string() ? std::string(v->as_string()) : std::string();
  }
  if (auto* v = body.if_contains("isDone")) {
    known = true;
    if (!v->is_bool()) throw http::badRequest("Le champ « isDone » doit être vrai ou faux.");
    change.isDone = v->as_bool();
  }
  if (auto* v = body.if_contains("plannedDate")) {
    known = true;
    change.plannedDate = readDate(*v, "La date prévue n'est pas une date valide (aaaa-mm-jj).");
  }
  if (auto* v = body.if_contains("actualDate")) {
    known = true;
    change.actualDate = readDate(*v, "La date réelle n'est pas une date valide (aaaa-mm-jj).");
  }
  // A body with none of the four keys, such as {} or one with only unknown keys, is refused.
  if (!known)
    throw http::badRequest("Rien à modifier : envoyez « status », « isDone », « plannedDate » ou « actualDate ».");
  return change;
}

}  // namespace

void registerChecklistRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/checklist", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto items = store::listChecklist(db, account);
    // An empty list is the only case that writes during a read.
    if (items.empty()) {
      // A project set up before the list existed gets it now.
      items = db.transaction([&] {
        if (auto settings = store::loadProjectSettings(db, account))
          store::createOfficialChecklistIfNone(db, account, settings->startDate, settings->endDate,
                                               settings->excludedDays);
        return store::listChecklist(db, account);
      });
    }
    json::array out;
    for (const auto& i : items) out.push_back(itemJson(i));
    return http::Response::json(200, out);
  });

  router.add("PATCH", "/api/checklist/{id}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto change = readChange(body);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // Lookup, change and write share one transaction; an id belonging to another account gives
    // 404.
    auto item = db.transaction([&] {
      auto stored = store::findChecklistItem(db, account, pathId(ctx));
      if (!stored) throw http::notFound("Livrable introuvable.");
      domain::applyChecklistChange(*stored, change);
      store::updateChecklistItem(db, account, *stored);
      return *stored;
    });
    return http::Response::json(200, itemJson(item));
  });
}

}  // namespace orvane::api
