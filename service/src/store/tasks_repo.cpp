/*
 * Reads and writes one account's tasks, with every statement filtered by the account id. Single
 * rows come from kSelect, which selects the stored columns in kStoredTaskColumns order and then
 * the joined section's name and phase, so taskFrom reuses storedTaskFrom for the first 19 columns.
 * forEachTask streams every task as a TaskView of views into the cursor, with section data matched
 * from a list read beforehand. Deleting tasks also unlinks them from evaluation criteria, and
 * insert and update stamp the moments themselves.
 */
#include "store/tasks_repo.hpp"

#include "store/criteria_repo.hpp"
#include "store/store.hpp"


namespace orvane::store {

// Must stay in the index order storedTaskFrom reads, 0 to 18; a query may add columns after these.
const char* const kStoredTaskColumns =
    "id, section_id, title, description, status, priority, start_date, end_date, start_time, "
    "estimated_minutes, progress, assignee, is_milestone, is_recurring, recurrence_rule, \"order\", "
    "milestone_id, created_at, updated_at";

domain::Task storedTaskFrom(const Cursor& c) {
  domain::Task t;
  t.id = c.getInt(0);
  t.sectionId = c.getOptInt(1);
  t.title = c.getText(2);
  t.description = c.getOptText(3);
  t.status = c.getText(4);
  t.priority = c.getText(5);
  t.startDate = c.getText(6);
  t.endDate = c.getText(7);
  t.startTime = c.getOptText(8);
  t.estimatedMinutes = c.getInt(9);
  t.progress = c.getInt(10);
  t.assignee = c.getOptText(11);
  // Flags are stored as integers, and any nonzero value reads as true.
  t.isMilestone = c.getInt(12) != 0;
  t.isRecurring = c.getInt(13) != 0;
  t.recurrenceRule = c.getOptText(14);
  t.order = c.getInt(15);
  t.milestoneId = c.getOptInt(16);
  t.createdAt = c.getText(17);
  t.updatedAt = c.getText(18);
  return t;
}

namespace {

const char* kSelect =
    "SELECT t.id, t.section_id, t.title, t.description, t.status, t.priority, t.start_date, t.end_date, "
    "t.start_time, t.estimated_minutes, t.progress, t.assignee, t.is_milestone, t.is_recurring, "
    "t.recurrence_rule, t.\"order\", t.milestone_id, t.created_at, t.updated_at, s.name, s.phase "
    "FROM tasks t LEFT JOIN sections s ON s.id = t.section_id ";

domain::Task taskFrom(const Cursor& c) {
  domain::Task t = storedTaskFrom(c);
  t.sectionName = c.getOptText(19);
  t.phase = c.getOptText(20);
  // A section without a phase stores the empty text.
  if (t.phase && t.phase->empty()) t.phase.reset();
  return t;
}

}  // namespace

void forEachTask(Database& db, int64_t accountId,
                 const std::function<void(const domain::TaskView&, std::optional<int64_t> sectionOrder)>& fn) {
  // The few sections are read first and looked up per task: cheaper than joining every row.
  struct SectionInfo {
    int64_t id, order;
    // phase holds the stored text, which is empty when the section has no phase.
    std::string name, phase;
  };
  std::vector<SectionInfo> sections;
  {
    auto c = db.query("SELECT id, \"order\", name, phase FROM sections WHERE account_id = ?", accountId);
    while (c.step()) sections.push_back({c.getInt(0), c.getInt(1), c.getText(2), c.getText(3)});
  }
  // Keeps NULL apart from the empty text, which a plain view would merge into one value.
  auto optView = [](const Cursor& c, int col) {
    return c.isNull(col) ? std::nullopt : std::optional<std::string_view>(c.getView(col));
  };
  auto c = db.query(
      "SELECT id, section_id, title, description, status, priority, start_date, end_date, start_time, "
      "estimated_minutes, progress, assignee, is_milestone, is_recurring, recurrence_rule, \"order\", "
      "milestone_id, created_at, updated_at FROM tasks WHERE account_id = ?",
      accountId);
  // One view is reused for every row, and each field is overwritten per row. All views point into
  // the cursor or the sections list, so fn must copy anything it keeps beyond the call.
  domain::TaskView v;
  while (c.step()) {
    v.id = c.getInt(0);
    v.sectionId = c.getOptInt(1);
    v.title = c.getView(2);
    v.description = optView(c, 3);
    v.status = c.getView(4);
    v.priority = c.getView(5);
    v.startDate = c.getView(6);
    v.endDate = c.getView(7);
    v.startTime = optView(c, 8);
    v.estimatedMinutes = c.getInt(9);
    v.progress = c.getInt(10);
    v.assignee = optView(c, 11);
    v.isMilestone = c.getInt(12) != 0;
    v.isRecurring = c.getInt(13) != 0;
    v.recurrenceRule = optView(c, 14);
    v.order = c.getInt(15);
    v.milestoneId = c.getOptInt(16);
    v.createdAt = c.getView(17);
    v.updatedAt = c.getView(18);
    const SectionInfo* section = nullptr;
    // A section id that matches no listed section is treated as no section.
    if (v.sectionId)
      for (const auto& s : sections)
        if (s.id == *v.sectionId) section = &s;
    v.sectionName = section ? std::optional<std::string_view>(section->name) : std::nullopt;
    // A section without a phase stores the empty text.
    v.phase = section && !section->phase.empty() ? std::optional<std::string_view>(section->phase) : std::nullopt;
    // The section's order is passed alongside the view; a task without a section gets none.
    fn(v, section ? std::optional<int64_t>(section->order) : std::nullopt);
  }
}

std::optional<domain::Task> findTask(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query(std::string(kSelect) + "WHERE t.account_id = ? AND t.id = ?", accountId, id);
  if (!c.step()) return std::nullopt;
  return taskFrom(c);
}

bool taskExists(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query("SELECT 1 FROM tasks WHERE account_id = ? AND id = ?", accountId, id);
  return c.step();
}

int64_t nextTaskOrder(Database& db, int64_t accountId, std::optional<int64_t> sectionId) {
  // IS NOT DISTINCT FROM lets a null sectionId match the unclassified tasks, which a plain = would
  // never match.
  auto c = db.query("SELECT MAX(\"order\") FROM tasks WHERE account_id = ? AND section_id IS NOT DISTINCT FROM ?", accountId,
                    sectionId);
  c.step();
  auto last = c.getOptInt(0);
  // Example: a highest order of 3 gives 4, and a section with no tasks gives 0.
  return last ? *last + 1 : 0;
}

std::vector<domain::PlannedTask> listPlannedTasks(Database& db, int64_t accountId) {
  std::vector<domain::PlannedTask> out;
  auto c = db.query("SELECT id, status, start_date, end_date FROM tasks WHERE account_id = ?", accountId);
  while (c.step()) out.push_back({c.getInt(0), c.getText(1), c.getText(2), c.getText(3)});
  return out;
}

void moveTaskDates(Database& db, int64_t accountId, const domain::MovedTask& move) {
  db.run("UPDATE tasks SET start_date = ?, end_date = ?, updated_at = ? WHERE account_id = ? AND id = ?",
         move.startDate, move.endDate, nowIso(), accountId, move.id);
}

void insertTask(Database& db, int64_t accountId, domain::Task& t) {
  // Both moments take the same instant. The order is stored as given in t, so the caller must set
  // it beforehand.
  t.createdAt = t.updatedAt = nowIso();
  db.run("INSERT INTO tasks (account_id, section_id, title, description, status, priority, start_date, end_date, "
         "start_time, estimated_minutes, progress, assignee, is_milestone, is_recurring, recurrence_rule, "
         "\"order\", milestone_id, created_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, t.sectionId, t.title, t.description, t.status, t.priority, t.startDate, t.endDate, t.startTime,
         t.estimatedMinutes, t.progress, t.assignee, t.isMilestone, t.isRecurring, t.recurrenceRule, t.order,
         t.milestoneId, t.createdAt, t.updatedAt);
  // Read right after the insert, on the same connection.
  t.id = db.lastInsertId();
}

void updateTask(Database& db, int64_t accountId, domain::Task& t) {
  t.updatedAt = nowIso();
  // Every column is written, order and section included, so t must hold the task's full current
  // state, not only the changed fields. A task of another account matches no row, and nothing
  // changes.
  db.run("UPDATE tasks SET section_id = ?, title = ?, description = ?, status = ?, priority = ?, start_date = ?, "
         "end_date = ?, start_time = ?, estimated_minutes = ?, progress = ?, assignee = ?, is_milestone = ?, "
         "is_recurring = ?, recurrence_rule = ?, \"order\" = ?, milestone_id = ?, updated_at = ? "
         "WHERE account_id = ? AND id = ?",
         t.sectionId, t.title, t.description, t.status, t.priority, t.startDate, t.endDate, t.startTime,
         t.estimatedMinutes, t.progress, t.assignee, t.isMilestone, t.isRecurring, t.recurrenceRule, t.order,
         t.milestoneId, t.updatedAt, accountId, t.id);
}

bool deleteTask(Database& db, int64_t accountId, int64_t id) {
  // Criteria are unlinked only when a task was actually deleted.
  if (db.run("DELETE FROM tasks WHERE account_id = ? AND id = ?", accountId, id) == 0) return false;
  unlinkTaskFromCriteria(db, accountId, id);
  return true;
}

void deleteAllTasks(Database& db, int64_t accountId) {
  db.run("DELETE FROM tasks WHERE account_id = ?", accountId);
  // Removes the criteria's task links for the whole account, matching the bulk delete.
  unlinkAllTasksFromCriteria(db, accountId);
}

}  // namespace orvane::store
