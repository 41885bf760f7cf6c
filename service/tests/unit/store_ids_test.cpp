// Planning ids are never handed out twice, and the schema step that guarantees it keeps every
// row and link of a database created before it.

#include "store/migrations.hpp"
#include "store/store.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace orvane;

namespace {

// Reads the first column of the first row as an integer; a query that returns no row is reported
// with its SQL.
int64_t scalar(store::Database& db, const std::string& sql) {
  auto c = db.query(sql);
  EXPECT_TRUE(c.step()) << sql;
  return c.getInt(0);
}

// One account with a small planning written straight into the tables of schema version 1.
void fillVersionOne(store::Database& db) {
  // Explicit ids make the links checkable after the upgrade. Task 2 depends on task 1 and uses
  // milestone 1, and the recurring task 3 has a skip exception and a baseline row.
  db.exec(R"SQL(
INSERT INTO accounts (id, email, name, created_at, updated_at) VALUES (1, 'a@example.ch', 'Ana', 'x', 'x');
INSERT INTO sections (id, account_id, name, phase, "order", created_at) VALUES (1, 1, 'Analyse', '', 0, 'x');
INSERT INTO milestones (id, account_id, name, date, color, created_at, updated_at)
  VALUES (1, 1, 'Remise', '2025-03-20', '#f59e0b', 'x', 'x');
INSERT INTO tasks (id, account_id, section_id, title, start_date, end_date, milestone_id, is_recurring,
    recurrence_rule, created_at, updated_at)
  VALUES (1, 1, 1, 'Lire', '2025-03-03', '2025-03-04', NULL, 0, NULL, 'x', 'x'),
         (2, 1, 1, 'Écrire', '2025-03-05', '2025-03-06', 1, 0, NULL, 'x', 'x'),
         (3, 1, 1, 'Journal', '2025-03-03', '2025-03-14', NULL, 1, 'daily', 'x', 'x');
INSERT INTO task_dependencies (id, account_id, task_id, depends_on_task_id, created_at) VALUES (1, 1, 2, 1, 'x');
INSERT INTO task_recurrence_exceptions (id, account_id, task_id, date, type, created_at)
  VALUES (1, 1, 3, '2025-03-05', 'skip', 'x');
INSERT INTO baselines (id, account_id, name, created_at) VALUES (1, 1, 'Initiale', 'x');
INSERT INTO baseline_tasks (id, baseline_id, task_id, task_title, start_date, end_date)
  VALUES (1, 1, 3, 'Journal', '2025-03-03', '2025-03-14');
)SQL");
}

}  // namespace

TEST(StoreIds, UpgradeKeepsRowsIdsAndLinks) {
  store::Database db{":memory:"};
  // The tables are built at version 1 and filled before the full migration runs, as they would be
  // on a database created back then.
  store::migrateTo(db, 1);
  fillVersionOne(db);
  store::migrate(db);

  // The counts and the ids of linked rows must survive the upgrade unchanged.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM tasks"), 3);
  EXPECT_EQ(scalar(db, "SELECT milestone_id FROM tasks WHERE id = 2"), 1);
  EXPECT_EQ(scalar(db, "SELECT section_id FROM tasks WHERE id = 3"), 1);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM task_dependencies WHERE task_id = 2 AND depends_on_task_id = 1"), 1);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM task_recurrence_exceptions WHERE task_id = 3"), 1);
  EXPECT_EQ(scalar(db, "SELECT task_id FROM baseline_tasks WHERE id = 1"), 3);
  // The upgrade must leave foreign-key checks switched on.
  EXPECT_EQ(scalar(db, "PRAGMA foreign_keys"), 1) << "links are enforced again after the upgrade";

  // The links still act on the rebuilt tables: deleting a task cascades and detaches.
  db.run("DELETE FROM tasks WHERE id = 3");
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM task_recurrence_exceptions"), 0);
  EXPECT_TRUE(db.query("SELECT task_id FROM baseline_tasks WHERE id = 1").step());
  {
    auto c = db.query("SELECT task_id FROM baseline_tasks WHERE id = 1");
    ASSERT_TRUE(c.step());
    EXPECT_TRUE(c.isNull(0)) << "the baseline keeps its row without the task";
  }
  // Deleting task 1 removes the dependency that names it.
  db.run("DELETE FROM tasks WHERE id = 1");
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM task_dependencies"), 0);
  // Deleting the milestone keeps task 2 and clears its milestone_id.
  db.run("DELETE FROM milestones WHERE id = 1");
  {
    auto c = db.query("SELECT milestone_id FROM tasks WHERE id = 2");
    ASSERT_TRUE(c.step());
    EXPECT_TRUE(c.isNull(0));
  }
  // Section 99 does not exist, so the insert must fail with DbError.
  EXPECT_THROW(db.run("INSERT INTO tasks (account_id, section_id, title, start_date, end_date, created_at, "
                      "updated_at) VALUES (1, 99, 't', '2025-03-03', '2025-03-03', 'x', 'x')"),
               store::DbError)
      << "a task naming a missing section is refused";
}

TEST(StoreIds, DeletedIdsAreNotHandedOutAgain) {
  struct Case {
    const char* table;
    const char* insert;  // one new row of account 1
  };
  // Each insert leaves the id out, so the database chooses it.
  const Case cases[] = {
      {"sections", "INSERT INTO sections (account_id, name, phase, created_at) VALUES (1, 's', '', 'x')"},
      {"milestones",
       "INSERT INTO milestones (account_id, name, date, color, created_at, updated_at) "
       "VALUES (1, 'm', '2025-03-03', '#000000', 'x', 'x')"},
      {"tasks",
       "INSERT INTO tasks (account_id, title, start_date, end_date, created_at, updated_at) "
       "VALUES (1, 't', '2025-03-03', '2025-03-03', 'x', 'x')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // A fresh database for each table keeps the cases independent.
    store::Database db{":memory:"};
    store::migrate(db);
    db.run("INSERT INTO accounts (id, email, name, created_at, updated_at) VALUES (1, 'a@example.ch', 'A', 'x', 'x')");
    db.run(c.insert);
    db.run(c.insert);
    // After two inserts the last id is normally 2, so after the delete the next one must be 3 or
    // more.
    int64_t last = db.lastInsertId();
    db.run(std::string("DELETE FROM ") + c.table);
    db.run(c.insert);
    // A new id must be greater than every id ever handed out, even after the table has been
    // emptied.
    EXPECT_GT(db.lastInsertId(), last) << "the highest deleted id comes back otherwise";
  }
}

TEST(StoreIds, LinkTablesToo) {
  store::Database db{":memory:"};
  store::migrate(db);
  // The same id rule holds for the link tables: each gets id 1, is emptied, and then gets a new
  // row.
  db.exec(R"SQL(
INSERT INTO accounts (id, email, name, created_at, updated_at) VALUES (1, 'a@example.ch', 'A', 'x', 'x');
INSERT INTO tasks (id, account_id, title, start_date, end_date, is_recurring, recurrence_rule, created_at, updated_at)
  VALUES (1, 1, 'a', '2025-03-03', '2025-03-07', 1, 'daily', 'x', 'x'), (2, 1, 'b', '2025-03-03', '2025-03-03', 0, NULL, 'x', 'x');
INSERT INTO task_dependencies (account_id, task_id, depends_on_task_id, created_at) VALUES (1, 2, 1, 'x');
INSERT INTO task_recurrence_exceptions (account_id, task_id, date, type, created_at) VALUES (1, 1, '2025-03-04', 'skip', 'x');
DELETE FROM task_dependencies;
DELETE FROM task_recurrence_exceptions;
INSERT INTO task_dependencies (account_id, task_id, depends_on_task_id, created_at) VALUES (1, 2, 1, 'x');
INSERT INTO task_recurrence_exceptions (account_id, task_id, date, type, created_at) VALUES (1, 1, '2025-03-04', 'skip', 'x');
)SQL");
  // The row inserted after the delete must get id 2, not id 1 again.
  EXPECT_EQ(scalar(db, "SELECT id FROM task_dependencies"), 2);
  EXPECT_EQ(scalar(db, "SELECT id FROM task_recurrence_exceptions"), 2);
}
