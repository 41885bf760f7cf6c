/*
 * Reads and writes task_dependencies rows, and each statement is filtered by account_id, so one
 * account's calls never see or remove another account's links.
 */
#include "store/dependencies_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

std::vector<Dependency> listDependencies(Database& db, int64_t accountId) {
  std::vector<Dependency> out;
  auto c = db.query("SELECT id, task_id, depends_on_task_id FROM task_dependencies WHERE account_id = ? ORDER BY id",
                    accountId);
  while (c.step()) out.push_back({c.getInt(0), c.getInt(1), c.getInt(2), {}});
  return out;
}

std::vector<domain::DependencyEdge> dependencyEdges(Database& db, int64_t accountId) {
  std::vector<domain::DependencyEdge> out;
  // Only the pairs, in no set order; the row ids are not read.
  auto c = db.query("SELECT task_id, depends_on_task_id FROM task_dependencies WHERE account_id = ?", accountId);
  while (c.step()) out.push_back({c.getInt(0), c.getInt(1)});
  return out;
}

bool dependencyExists(Database& db, int64_t accountId, int64_t taskId, int64_t dependsOnTaskId) {
  auto c = db.query("SELECT 1 FROM task_dependencies WHERE account_id = ? AND task_id = ? AND depends_on_task_id = ?",
                    accountId, taskId, dependsOnTaskId);
  // True as soon as one row matches.
  return c.step();
}

Dependency insertDependency(Database& db, int64_t accountId, int64_t taskId, int64_t dependsOnTaskId) {
  db.run("INSERT INTO task_dependencies (account_id, task_id, depends_on_task_id, created_at) VALUES (?, ?, ?, ?)",
         accountId, taskId, dependsOnTaskId, nowIso());
  // The returned createdAt stays empty even though the row stores nowIso().
  return {db.lastInsertId(), taskId, dependsOnTaskId, {}};
}

bool deleteDependency(Database& db, int64_t accountId, int64_t id) {
  // The changed-row count is zero when the id is missing or belongs to another account, so both
  // give false.
  return db.run("DELETE FROM task_dependencies WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

}  // namespace orvane::store
