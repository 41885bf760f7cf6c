/*
 * Keeps at most one running work timer per account in the work_timers table. Start inserts only
 * when the account has no row. Find reads the row. Take reads the row, deletes it, and hands the
 * timer back only to the caller whose delete removed it. Discard deletes the row without reading
 * it.
 */
#include "store/work_timer_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

std::optional<domain::WorkTimer> findWorkTimer(Database& db, int64_t accountId) {
  auto c = db.query("SELECT started_at, phase FROM work_timers WHERE account_id = ?", accountId);
  // No row for the account means no timer is running, so the answer is empty.
  if (!c.step()) return std::nullopt;
  return domain::WorkTimer{c.getInt(0), c.getText(1)};
}

bool startWorkTimer(Database& db, int64_t accountId, const domain::WorkTimer& timer) {
  // A second start for the same account hits the conflict on account_id and changes no row, so the
  // count is 0 and the answer is false; created_at is stamped here, not taken from the timer.
  return db.run("INSERT INTO work_timers (account_id, started_at, phase, created_at) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (account_id) DO NOTHING",
                accountId, timer.startedAt, timer.phase, nowIso()) > 0;
}

std::optional<domain::WorkTimer> takeWorkTimer(Database& db, int64_t accountId) {
  auto timer = findWorkTimer(db, accountId);
  if (!timer) return std::nullopt;
  // Only the request whose delete removed the row gets the timer.
  if (db.run("DELETE FROM work_timers WHERE account_id = ?", accountId) == 0) return std::nullopt;
  return timer;
}

// Deleting when no timer runs changes nothing and reports nothing.
void discardWorkTimer(Database& db, int64_t accountId) {
  db.run("DELETE FROM work_timers WHERE account_id = ?", accountId);
}

}  // namespace orvane::store
