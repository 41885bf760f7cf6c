// Links between tasks. The service keeps the graph acyclic and within one account.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/dependency_graph.hpp"
#include "store/dependencies_repo.hpp"
#include "store/tasks_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

// Every dependency route needs a session with an account and reads or writes only that account's
// links.
void registerTaskDependencyRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/task-dependencies", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& d : store::listDependencies(ctx.db(), ctx.accountId())) out.push_back(dependencyJson(d));
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/task-dependencies", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    Fields f(body);
    int64_t taskId = f.requiredInt("taskId", "La tâche dépendante est requise.");
    int64_t dependsOnTaskId = f.requiredInt("dependsOnTaskId", "La tâche attendue est requise.");
    // Refused before any database access, since a task depending on itself is a cycle of length
    // one.
    if (taskId == dependsOnTaskId) throw http::badRequest("Une tâche ne peut pas dépendre d'elle-même.");
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // Checks run in order: unknown task (404), existing link (409), cycle (409); a non-positive id
    // is treated as unknown.
    auto dependency = db.transaction([&] {
      // Another account's task answers exactly like a missing one.
      if (taskId <= 0 || dependsOnTaskId <= 0 || !store::taskExists(db, account, taskId) ||
          !store::taskExists(db, account, dependsOnTaskId))
        throw http::notFound("Tâche introuvable.");
      if (store::dependencyExists(db, account, taskId, dependsOnTaskId))
        throw http::conflict("Cette dépendance existe déjà.");
      // Tested against the account's current edges in the same transaction as the insert; e.g.
      // with task 2 already depending on task 1, asking task 1 to depend on task 2 would close
      // 1→2→1 and is refused.
      if (domain::wouldCreateCycle(store::dependencyEdges(db, account), taskId, dependsOnTaskId))
        throw http::conflict("Cette dépendance créerait un cycle.");
      // The stored link is returned as the answer of 201.
      return store::insertDependency(db, account, taskId, dependsOnTaskId);
    });
    return http::Response::json(201, dependencyJson(dependency));
  });

  router.add("DELETE", "/api/task-dependencies/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // A missing id or another account's link gives 404.
    bool deleted = db.transaction([&] { return store::deleteDependency(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Dépendance introuvable.");
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
