/*
 * Reads and writes the work journal entries of one account. Every read selects the columns of
 * kSelect, and entryFrom maps them by position, so both must change together. Every statement also
 * filters on account_id, so an id that belongs to another account is never found, changed or
 * deleted. Inserts keep timestamps that are already set and read the new id back; updates always
 * restamp updatedAt.
 */
#include "store/journal_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

namespace {

const char* const kSelect =
    "SELECT id, date, content, duration_minutes, start_time, phase, difficulties, problems, solutions, next_steps, "
    "help_received, visa_checked, visa_date, created_at, updated_at FROM journal_entries ";

// Column indexes follow kSelect exactly: index 11 is visa_checked, which is stored as an integer,
// and any nonzero value reads as true.
domain::JournalEntry entryFrom(const Cursor& c) {
  domain::JournalEntry e;
  e.id = c.getInt(0);
  e.date = c.getText(1);
  e.content = c.getText(2);
  e.durationMinutes = c.getInt(3);
  e.startTime = c.getOptText(4);
  e.phase = c.getOptText(5);
  e.difficulties = c.getOptText(6);
  e.problems = c.getOptText(7);
  e.solutions = c.getOptText(8);
  e.nextSteps = c.getOptText(9);
  e.helpReceived = c.getOptText(10);
  e.visaChecked = c.getInt(11) != 0;
  e.visaDate = c.getOptText(12);
  e.createdAt = c.getText(13);
  e.updatedAt = c.getText(14);
  return e;
}

// Within one date, NewestFirst puts entries that have a start time before those without one,
// because IS NULL is false for them. OldestFirst flips the test, so entries without a time lead.
// Creation, and any unlisted value, fall through to plain id order.
const char* orderBy(JournalOrder order) {
  // "start_time IS NULL" sorts false before true on both engines.
  switch (order) {
    case JournalOrder::NewestFirst: return "ORDER BY date DESC, start_time IS NULL, start_time DESC, id DESC";
    case JournalOrder::OldestFirst: return "ORDER BY date, start_time IS NOT NULL, start_time, id";
    case JournalOrder::Creation: break;
  }
  return "ORDER BY id";
}

}  // namespace

std::vector<domain::JournalEntry> listJournal(Database& db, int64_t accountId, JournalOrder order) {
  std::vector<domain::JournalEntry> out;
  // kSelect ends with a space, so the WHERE clause and then the ORDER BY clause can be appended
  // directly.
  auto c = db.query(std::string(kSelect) + "WHERE account_id = ? " + orderBy(order), accountId);
  while (c.step()) out.push_back(entryFrom(c));
  return out;
}

std::optional<domain::JournalEntry> findJournalEntry(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query(std::string(kSelect) + "WHERE account_id = ? AND id = ?", accountId, id);
  if (!c.step()) return std::nullopt;
  return entryFrom(c);
}

void insertJournalEntry(Database& db, int64_t accountId, domain::JournalEntry& e) {
  // An entry whose createdAt is already set keeps it; one without gets the current time, and
  // updatedAt then equals createdAt.
  if (e.createdAt.empty()) e.createdAt = nowIso();
  if (e.updatedAt.empty()) e.updatedAt = e.createdAt;
  db.run("INSERT INTO journal_entries (account_id, date, content, duration_minutes, start_time, phase, difficulties, "
         "problems, solutions, next_steps, help_received, visa_checked, visa_date, created_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, e.date, e.content, e.durationMinutes, e.startTime, e.phase, e.difficulties, e.problems,
         e.solutions, e.nextSteps, e.helpReceived, e.visaChecked, e.visaDate, e.createdAt, e.updatedAt);
  e.id = db.lastInsertId();
}

void updateJournalEntry(Database& db, int64_t accountId, domain::JournalEntry& e) {
  // The update never writes createdAt. A missing id, or one from another account, changes no row,
  // and nothing reports it.
  e.updatedAt = nowIso();
  db.run("UPDATE journal_entries SET date = ?, content = ?, duration_minutes = ?, start_time = ?, phase = ?, "
         "difficulties = ?, problems = ?, solutions = ?, next_steps = ?, help_received = ?, visa_checked = ?, "
         "visa_date = ?, updated_at = ? WHERE account_id = ? AND id = ?",
         e.date, e.content, e.durationMinutes, e.startTime, e.phase, e.difficulties, e.problems, e.solutions,
         e.nextSteps, e.helpReceived, e.visaChecked, e.visaDate, e.updatedAt, accountId, e.id);
}

bool deleteJournalEntry(Database& db, int64_t accountId, int64_t id) {
  return db.run("DELETE FROM journal_entries WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

}  // namespace orvane::store
