// Exceptions to the occurrences of daily tasks: list, create (or replace), delete.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/recurrence_exception_input.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/recurrence_exceptions.hpp"
#include "store/planning_reads_repo.hpp"
#include "store/project_settings_repo.hpp"
#include "store/tasks_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

void registerRecurrenceExceptionRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/task-recurrence-exceptions", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& e : store::listRecurrenceExceptions(ctx.db(), ctx.accountId()))
      out.push_back(recurrenceExceptionJson(e));
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/task-recurrence-exceptions", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    Fields f(body);
    // The id is read before the exception fields, so a missing taskId is refused with its own
    // message.
    int64_t taskId = f.requiredInt("taskId", "La tâche est requise.");
    // A zero or negative id can name no task, so it is answered as not found before the store is
    // touched.
    if (taskId <= 0) throw http::notFound("Tâche introuvable.");
    // The reader throws on a bad body (400 or RuleError); taskId is set afterwards because the
    // reader does not take it.
    auto exception = readRecurrenceExceptionFields(body);
    exception.taskId = taskId;
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // The task, settings and write sit in one transaction, so the checks hold for the row that is
    // put.
    db.transaction([&] {
      auto task = store::findTask(db, account, exception.taskId);
      if (!task) throw http::notFound("Tâche introuvable.");
      // Only tasks that recur with the rule "daily" take exceptions; any other rule is refused as
      // well as non-recurring tasks.
      if (!task->isRecurring || task->recurrenceRule != "daily")
        throw http::badRequest("Cette tâche n'est pas une tâche quotidienne.");
      auto settings = store::loadProjectSettings(db, account);
      // No occurrence is drawn outside the TPI window, so no exception belongs there.
      if (settings && (exception.date < settings->startDate || exception.date > settings->endDate))
        throw http::badRequest("Ce jour est en dehors de la période du TPI.");
      // Without settings the occurrence test falls back to the excluded days {0, 6}.
      std::vector<int> excluded = settings ? settings->excludedDays : std::vector<int>{0, 6};
      if (!domain::isOccurrenceDate(task->startDate, task->endDate, excluded, exception.date))
        throw http::badRequest("Cette date n'est pas une occurrence de la tâche.");
      store::putRecurrenceException(db, account, exception);
    });
    return http::Response::json(201, recurrenceExceptionJson(exception));
  });

  router.add("DELETE", "/api/task-recurrence-exceptions/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    bool deleted =
        db.transaction([&] { return store::deleteRecurrenceException(db, ctx.accountId(), pathId(ctx)); });
    // A false result covers both an unknown id and one belonging to another account.
    if (!deleted) throw http::notFound("Exception introuvable.");
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
