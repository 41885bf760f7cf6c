/*
 * Reads and writes one account's sick days, recurrence exceptions and baselines through the
 * Database query and run helpers, with every statement filtered by account id. Inserts stamp their
 * moment with nowIso, then read the new id with lastInsertId, so each insert and its id read must
 * stay next to each other on the same database. A baseline is created by copying the account's
 * current tasks into baseline_tasks in one INSERT … SELECT. findBaseline reads the header row and
 * then its copied tasks in two queries.
 */
#include "store/planning_reads_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

std::vector<SickDay> listSickDays(Database& db, int64_t accountId) {
  std::vector<SickDay> out;
  auto c = db.query("SELECT id, date FROM sick_days WHERE account_id = ? ORDER BY date", accountId);
  while (c.step()) out.push_back({c.getInt(0), c.getText(1), {}});
  return out;
}

void insertSickDay(Database& db, int64_t accountId, SickDay& day) {
  // The moment is set on the caller's struct before the insert, so the caller holds the same
  // created_at that was stored.
  day.createdAt = nowIso();
  db.run("INSERT INTO sick_days (account_id, date, created_at) VALUES (?, ?, ?)", accountId, day.date, day.createdAt);
  // Read straight after the INSERT and before any other statement, so it names this row.
  day.id = db.lastInsertId();
}

bool deleteSickDay(Database& db, int64_t accountId, int64_t id) {
  // True only when a row of this account with that id was removed; an id that belongs to another
  // account deletes nothing and gives false.
  return db.run("DELETE FROM sick_days WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

// Positions 0 to 9 here must match the indexes that storedExceptionFrom reads; the project file
// reads select the same list.
const char* const kStoredExceptionColumns =
    "id, task_id, date, type, title, start_time, estimated_minutes, status, progress, created_at";

// Title, start time, estimated minutes, status and progress are nullable and read as optionals;
// the other columns are required and read as plain values.
RecurrenceException storedExceptionFrom(const Cursor& c) {
  RecurrenceException e;
  e.id = c.getInt(0);
  e.taskId = c.getInt(1);
  e.date = c.getText(2);
  e.type = c.getText(3);
  e.title = c.getOptText(4);
  e.startTime = c.getOptText(5);
  e.estimatedMinutes = c.getOptInt(6);
  e.status = c.getOptText(7);
  e.progress = c.getOptInt(8);
  e.createdAt = c.getText(9);
  return e;
}

std::vector<RecurrenceException> listRecurrenceExceptions(Database& db, int64_t accountId) {
  std::vector<RecurrenceException> out;
  auto c = db.query(std::string("SELECT ") + kStoredExceptionColumns +
                        " FROM task_recurrence_exceptions WHERE account_id = ? ORDER BY date, task_id, id",
                    accountId);
  while (c.step()) out.push_back(storedExceptionFrom(c));
  return out;
}

// The DELETE and the INSERT are separate statements, so only a surrounding transaction makes the
// replacement all-or-nothing.
void putRecurrenceException(Database& db, int64_t accountId, RecurrenceException& e) {
  // One exception per task and date: a new one replaces the old, whatever their types.
  db.run("DELETE FROM task_recurrence_exceptions WHERE account_id = ? AND task_id = ? AND date = ?", accountId,
         e.taskId, e.date);
  // created_at is always stamped with now here, unlike the project file write, which keeps the
  // file's moment. e.createdAt itself is not updated, so the caller's struct keeps its old value.
  db.run("INSERT INTO task_recurrence_exceptions (account_id, task_id, date, type, title, start_time, "
         "estimated_minutes, status, progress, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, e.taskId, e.date, e.type, e.title, e.startTime, e.estimatedMinutes, e.status, e.progress,
         nowIso());
  e.id = db.lastInsertId();
}

bool deleteRecurrenceException(Database& db, int64_t accountId, int64_t id) {
  return db.run("DELETE FROM task_recurrence_exceptions WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

std::vector<Baseline> listBaselines(Database& db, int64_t accountId) {
  std::vector<Baseline> out;
  // The correlated subquery counts each baseline's frozen tasks, so taskCount is filled without
  // loading the tasks; ties on created_at put the higher id first.
  auto c = db.query(
      "SELECT b.id, b.name, b.created_at, (SELECT COUNT(*) FROM baseline_tasks bt WHERE bt.baseline_id = b.id) "
      "FROM baselines b WHERE b.account_id = ? ORDER BY b.created_at DESC, b.id DESC",
      accountId);
  while (c.step()) out.push_back({c.getInt(0), c.getText(1), c.getText(2), c.getInt(3), {}});
  return out;
}

std::optional<Baseline> findBaseline(Database& db, int64_t accountId, int64_t id) {
  Baseline b;
  {
    // Scoped so that the header cursor is released before the task query runs.
    auto c = db.query("SELECT id, name, created_at FROM baselines WHERE account_id = ? AND id = ?", accountId, id);
    // Nothing is returned for an unknown id or one of another account, so the task query below
    // runs only for a baseline this account owns.
    if (!c.step()) return std::nullopt;
    b.id = c.getInt(0);
    b.name = c.getText(1);
    b.createdAt = c.getText(2);
  }
  auto c = db.query(
      "SELECT id, task_id, task_title, start_date, end_date, start_time, estimated_minutes, progress "
      "FROM baseline_tasks WHERE baseline_id = ? ORDER BY id",
      b.id);
  while (c.step())
    b.tasks.push_back({c.getInt(0), c.getOptInt(1), c.getText(2), c.getText(3), c.getText(4), c.getOptText(5),
                       c.getInt(6), c.getInt(7)});
  // Derived from the rows just loaded, so it agrees with the subquery count that listBaselines
  // gives.
  b.taskCount = static_cast<int64_t>(b.tasks.size());
  return b;
}

Baseline createBaseline(Database& db, int64_t accountId, const std::string& name) {
  Baseline b;
  b.name = name;
  b.createdAt = nowIso();
  db.run("INSERT INTO baselines (account_id, name, created_at) VALUES (?, ?, ?)", accountId, name, b.createdAt);
  // This id is bound as baseline_id of every copied row below. run returns how many rows the
  // INSERT … SELECT copied, and that number becomes taskCount: 5 tasks give 5, and an account with
  // no tasks gives 0. In the ORDER BY, s.id IS NULL sorts false before true, so tasks without a
  // section come last.
  b.id = db.lastInsertId();
  // Frozen in planning order, so that a baseline reads back like the planning it copies.
  b.taskCount = db.run(
      "INSERT INTO baseline_tasks (baseline_id, task_id, task_title, start_date, end_date, start_time, "
      "estimated_minutes, progress) "
      "SELECT ?, t.id, t.title, t.start_date, t.end_date, t.start_time, t.estimated_minutes, t.progress "
      "FROM tasks t LEFT JOIN sections s ON s.id = t.section_id WHERE t.account_id = ? "
      "ORDER BY s.id IS NULL, s.\"order\", s.id, t.\"order\", t.start_date, t.id",
      b.id, accountId);
  return b;
}

bool deleteBaseline(Database& db, int64_t accountId, int64_t id) {
  // True only when this account owned a baseline with that id.
  return db.run("DELETE FROM baselines WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

}  // namespace orvane::store
