/*
 * Reads and writes one account's milestones through a shared column list, and every statement
 * filters on account_id. Unlike journal entries, inserting always stamps both timestamps with the
 * current time and replaces any that were already set.
 */
#include "store/milestones_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

namespace {
const char* kSelect = "SELECT id, name, date, description, color, created_at, updated_at FROM milestones ";

Milestone milestoneFrom(const Cursor& c) {
  // Fields are filled by position, so the column order of kSelect must match the member order of
  // Milestone.
  return {c.getInt(0), c.getText(1), c.getText(2), c.getOptText(3), c.getText(4), c.getText(5), c.getText(6)};
}
}  // namespace

std::vector<Milestone> listMilestones(Database& db, int64_t accountId) {
  std::vector<Milestone> out;
  // Milestones on the same date keep a stable order by id.
  auto c = db.query(std::string(kSelect) + "WHERE account_id = ? ORDER BY date, id", accountId);
  while (c.step()) out.push_back(milestoneFrom(c));
  return out;
}

std::optional<Milestone> findMilestone(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query(std::string(kSelect) + "WHERE account_id = ? AND id = ?", accountId, id);
  if (!c.step()) return std::nullopt;
  return milestoneFrom(c);
}

void insertMilestone(Database& db, int64_t accountId, Milestone& m) {
  m.createdAt = m.updatedAt = nowIso();
  db.run("INSERT INTO milestones (account_id, name, date, description, color, created_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)",
         accountId, m.name, m.date, m.description, m.color, m.createdAt, m.updatedAt);
  m.id = db.lastInsertId();
}

void updateMilestone(Database& db, int64_t accountId, Milestone& m) {
  m.updatedAt = nowIso();
  db.run("UPDATE milestones SET name = ?, date = ?, description = ?, color = ?, updated_at = ? "
         "WHERE account_id = ? AND id = ?",
         m.name, m.date, m.description, m.color, m.updatedAt, accountId, m.id);
}

bool deleteMilestone(Database& db, int64_t accountId, int64_t id) {
  // Returns true only when a row matched both the account and the id.
  return db.run("DELETE FROM milestones WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

void deleteAllMilestones(Database& db, int64_t accountId) {
  // An account with no milestones is not an error, and nothing is returned either way.
  db.run("DELETE FROM milestones WHERE account_id = ?", accountId);
}

}  // namespace orvane::store
