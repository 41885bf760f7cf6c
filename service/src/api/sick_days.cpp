// Sick days: the list the chart hatches, marking a day (which pushes the unfinished planning
// and the project's end back) and removing a mark (which moves nothing back: the planning may
// have been reworked since).

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/dates.hpp"
#include "domain/sick_day_shift.hpp"
#include "store/planning_reads_repo.hpp"
#include "store/project_settings_repo.hpp"
#include "store/tasks_repo.hpp"

#include <algorithm>

namespace orvane::api {

namespace json = boost::json;

namespace {

// Shared by the check inside the transaction and the constraint catch, so both ways a duplicate is
// found give the same 409.
const char* const kAlreadyMarked = "Ce jour est déjà marqué comme malade.";

// The date must be a JSON string that `isDate` accepts; a missing field or a number is refused
// with the same message.
std::string readSickDate(const json::object& body) {
  const json::value* v = body.if_contains("date");
  if (!v || !v->is_string() || !domain::isDate(v->as_string()))
    throw http::badRequest("La date n'est pas une date valide (aaaa-mm-jj).");
  return std::string(v->as_string());
}

}  // namespace

void registerSickDayRoutes(http::Router& router) {
  using http::Access;

  // Each entry carries the id that the DELETE route takes.
  router.add("GET", "/api/sick-days", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& d : store::listSickDays(ctx.db(), ctx.accountId()))
      out.push_back(json::object{{"id", d.id}, {"date", d.date}});
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/sick-days", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    std::string date = readSickDate(body);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // Carries both the inserted day, whose `id` the answer reads after `insertSickDay`, and the
    // computed shift out of the transaction.
    struct Marked {
      store::SickDay day;
      domain::SickDayShift shift;
    };
    Marked marked;
    try {
      marked = db.transaction([&] {
        auto settings = store::loadProjectSettings(db, account);
        if (!settings) throw http::badRequest("Configurez d'abord les dates du projet.");
        // Compared as strings, which orders these year-month-day dates correctly; both bounds are
        // inclusive.
        if (date < settings->startDate || date > settings->endDate)
          throw http::badRequest("Ce jour est en dehors de la période du TPI.");
        const auto& excluded = settings->excludedDays;
        // A day whose weekday the project excludes cannot be marked, since no work was planned on
        // it.
        if (std::find(excluded.begin(), excluded.end(), domain::weekday(date)) != excluded.end())
          throw http::badRequest("Ce jour n'est pas un jour ouvré du projet.");

        std::vector<std::string> sickDays;
        // One pass both refuses a date already marked and collects the existing dates for the
        // shift.
        for (auto& d : store::listSickDays(db, account)) {
          if (d.date == date) throw http::conflict(kAlreadyMarked);
          sickDays.push_back(std::move(d.date));
        }
        Marked m;
        m.day.date = date;
        store::insertSickDay(db, account, m.day);
        // The new date joins the list handed to `shiftForSickDay`, so the shift counts it among
        // the sick days.
        sickDays.push_back(date);

        // The shift is computed from the planned tasks and the current end date; each moved task
        // and the new end date are written in the same transaction as the mark, so a failure
        // leaves none of them.
        m.shift = domain::shiftForSickDay(date, store::listPlannedTasks(db, account), settings->endDate, excluded,
                                          sickDays);
        for (const auto& move : m.shift.moved) store::moveTaskDates(db, account, move);
        settings->endDate = m.shift.newProjectEndDate;
        store::saveProjectSettings(db, account, *settings);
        return m;
      });
    } catch (const store::DbError& e) {
      // Two marks of the same day sent together: the unique index lets one through.
      if (e.isConstraint()) throw http::conflict(kAlreadyMarked);
      throw;
    }
    json::array shifted;
    // The answer lists only the ids of the tasks that moved, plus the project end date after the
    // shift.
    for (const auto& m : marked.shift.moved) shifted.push_back(m.id);
    return http::Response::json(201, json::object{{"id", marked.day.id},
                                                  {"date", marked.day.date},
                                                  {"shiftedTaskIds", std::move(shifted)},
                                                  {"newProjectEndDate", marked.shift.newProjectEndDate}});
  });

  router.add("DELETE", "/api/sick-days/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // A missing id or another account's day gives 404.
    bool deleted = db.transaction([&] { return store::deleteSickDay(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Jour malade introuvable.");
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
