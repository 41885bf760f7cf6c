// Lookups that deleting a task makes go through an index, not over the whole table.

#include "store/migrations.hpp"
#include "store/sqlite_db.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace orvane;

namespace {

std::string planOf(store::Database& db, const std::string& sql) {
  std::string plan;
  auto c = db.query("EXPLAIN QUERY PLAN " + sql);
  while (c.step()) plan += c.getText(3) + "\n";
  return plan;
}

}  // namespace

TEST(StoreIndexes, DeletingATaskFindsItsBaselineCopiesAndWaitingLinksByIndex) {
  store::SqliteDatabase db{":memory:"};
  store::migrate(db);
  // What the foreign keys' ON DELETE actions look up for the deleted task.
  EXPECT_NE(planOf(db, "SELECT id FROM baseline_tasks WHERE task_id = 1").find("baseline_tasks_task"),
            std::string::npos);
  EXPECT_NE(planOf(db, "SELECT id FROM task_dependencies WHERE depends_on_task_id = 1")
                .find("task_dependencies_depends_on"),
            std::string::npos);
}
