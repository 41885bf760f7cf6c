/*
 * Reads and writes an account's checklist items in checklist_items, every query filtered by
 * account_id. Selects share kStoredChecklistColumns with storedChecklistItemFrom, whose indexes
 * must follow that list's order. Inserts fill in missing timestamps, and the official list is
 * seeded only while the account has no item at all.
 */
#include "store/checklist_repo.hpp"

#include "domain/checklist.hpp"
#include "store/store.hpp"

#include <string>

namespace orvane::store {

// "order" is quoted because ORDER is an SQL keyword; the eleven columns map to indexes 0 to 10
// below.
const char* const kStoredChecklistColumns =
    "id, item_key, label, description, status, is_done, planned_date, actual_date, \"order\", created_at, "
    "updated_at";

domain::ChecklistItem storedChecklistItemFrom(const Cursor& c) {
  domain::ChecklistItem i;
  i.id = c.getInt(0);
  i.key = c.getOptText(1);
  i.label = c.getText(2);
  i.description = c.getOptText(3);
  i.status = c.getText(4);
  // is_done is stored as an integer; any nonzero value reads as done.
  i.isDone = c.getInt(5) != 0;
  i.plannedDate = c.getOptText(6);
  i.actualDate = c.getOptText(7);
  i.order = c.getInt(8);
  i.createdAt = c.getText(9);
  i.updatedAt = c.getText(10);
  return i;
}

std::vector<domain::ChecklistItem> listChecklist(Database& db, int64_t accountId) {
  std::vector<domain::ChecklistItem> out;
  auto c = db.query(std::string("SELECT ") + kStoredChecklistColumns +
                        " FROM checklist_items WHERE account_id = ? ORDER BY \"order\", id",
                    accountId);
  while (c.step()) out.push_back(storedChecklistItemFrom(c));
  return out;
}

std::optional<domain::ChecklistItem> findChecklistItem(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query(std::string("SELECT ") + kStoredChecklistColumns +
                        " FROM checklist_items WHERE account_id = ? AND id = ?",
                    accountId, id);
  if (!c.step()) return std::nullopt;
  return storedChecklistItemFrom(c);
}

bool hasChecklist(Database& db, int64_t accountId) {
  auto c = db.query("SELECT 1 FROM checklist_items WHERE account_id = ? LIMIT 1", accountId);
  return c.step();
}

void insertChecklistItem(Database& db, int64_t accountId, domain::ChecklistItem& i) {
  // Timestamps set by the caller are kept; an empty updatedAt takes the creation moment, so both
  // match.
  if (i.createdAt.empty()) i.createdAt = nowIso();
  if (i.updatedAt.empty()) i.updatedAt = i.createdAt;
  db.run("INSERT INTO checklist_items (account_id, item_key, label, description, status, is_done, planned_date, "
         "actual_date, \"order\", created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, i.key, i.label, i.description, i.status, i.isDone, i.plannedDate, i.actualDate, i.order,
         i.createdAt, i.updatedAt);
  // The new row's id goes back into the caller's item.
  i.id = db.lastInsertId();
}

void updateChecklistItem(Database& db, int64_t accountId, domain::ChecklistItem& i) {
  i.updatedAt = nowIso();
  // Only status, done and the two dates change; key, label and order stay. An id that is not this
  // account's matches no row and nothing changes.
  db.run("UPDATE checklist_items SET status = ?, is_done = ?, planned_date = ?, actual_date = ?, updated_at = ? "
         "WHERE account_id = ? AND id = ?",
         i.status, i.isDone, i.plannedDate, i.actualDate, i.updatedAt, accountId, i.id);
}

void createOfficialChecklistIfNone(Database& db, int64_t accountId, std::string_view startDate,
                                   std::string_view endDate, const std::vector<int>& excludedDays) {
  // Returns without writing when any item exists, even one that is not from the official list.
  if (hasChecklist(db, accountId)) return;
  // All seeded items share one timestamp.
  std::string now = nowIso();
  // ON CONFLICT relies on a unique (account_id, item_key); items already inserted by a concurrent
  // seed are skipped rather than failing the insert.
  for (const auto& i : domain::officialChecklist(startDate, endDate, excludedDays))
    db.run("INSERT INTO checklist_items (account_id, item_key, label, description, status, is_done, planned_date, "
           "actual_date, \"order\", created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
           "ON CONFLICT (account_id, item_key) DO NOTHING",
           accountId, i.key, i.label, i.description, i.status, i.isDone, i.plannedDate, i.actualDate, i.order, now,
           now);
}

}  // namespace orvane::store
