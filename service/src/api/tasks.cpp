// Tasks: list, create, update, delete. Each write is one transaction and answers the stored task.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/milestones_repo.hpp"
#include "store/sections_repo.hpp"
#include "store/tasks_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

namespace {

// Checks the references a task body may carry: both must belong to the caller's account.
void checkReferences(store::Database& db, int64_t accountId, const domain::Task& t,
                     const domain::TaskChanges& changes) {
  // Only references the body changed and left set are checked; an untouched reference is not
  // rechecked, and a cleared one needs no check.
  if (changes.sectionId && t.sectionId && !store::sectionExists(db, accountId, *t.sectionId))
    throw http::badRequest("La section choisie n'existe pas.");
  if (changes.milestoneId && t.milestoneId && !store::findMilestone(db, accountId, *t.milestoneId))
    throw http::badRequest("Le jalon lié n'existe pas.");
}

}  // namespace

// Every task route needs a session with an account; writes re-read the task so the answer is the
// stored row.
void registerTaskRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/tasks", Access::Account, [](Context& ctx) {
    return tasksResponse(ctx.db(), ctx.accountId());
  });

  router.add("POST", "/api/tasks", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto task = db.transaction([&] {
      domain::Task t;
      // Creation passes `true` here and update passes `false`; the returned changes tell which
      // fields the body set.
      auto changes = domain::applyTaskFields(t, body, true);
      checkReferences(db, account, t, changes);
      // A new task's completion always follows its progress.
      domain::normaliseTask(t, domain::Completion::ByProgress);
      // Without an order in the body, the task goes to the end of its section (or of the tasks
      // with no section).
      if (!changes.order) t.order = store::nextTaskOrder(db, account, t.sectionId);
      store::insertTask(db, account, t);
      // Re-read after the insert so the answer shows stored values, using the id that `insertTask`
      // set.
      return *store::findTask(db, account, t.id);
    });
    return taskResponse(201, task);
  });

  router.add("PUT", "/api/tasks/{id}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    int64_t id = pathId(ctx);
    auto task = db.transaction([&] {
      auto stored = store::findTask(db, account, id);
      if (!stored) throw http::notFound("Tâche introuvable.");
      domain::Task t = *stored;
      auto changes = domain::applyTaskFields(t, body, false);
      checkReferences(db, account, t, changes);
      // Completion is derived from progress only when the body changed progress; otherwise the
      // stored completion is kept.
      domain::normaliseTask(t, changes.progress ? domain::Completion::ByProgress : domain::Completion::AsStored);
      // A task moved to another section goes to its end unless the caller placed it.
      if (t.sectionId != stored->sectionId && !changes.order)
        t.order = store::nextTaskOrder(db, account, t.sectionId);
      store::updateTask(db, account, t);
      return *store::findTask(db, account, id);
    });
    return taskResponse(200, task);
  });

  router.add("DELETE", "/api/tasks/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // A missing id or another account's task gives 404.
    bool deleted = db.transaction([&] { return store::deleteTask(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Tâche introuvable.");
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
