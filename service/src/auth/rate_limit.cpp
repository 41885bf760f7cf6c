/*
 * Limits how often a subject may act, using rows in the rate_limit_events table, one per event,
 * timed in milliseconds since the system clock's epoch. exceeded counts the bucket's rows for the
 * key that lie inside the window. insert first deletes the bucket's expired rows and then adds
 * one. record runs insert alone in a transaction, and tryAcquire runs the check and the insert
 * together in one transaction.
 */
#include "auth/rate_limit.hpp"

namespace orvane::auth {

namespace {
int64_t millis(SlidingWindowLimit::Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
}  // namespace

// This is the boundary of the window: exceeded counts only rows with at_ms above it, and insert
// deletes rows at or below it. For example, a 15-minute window with now at 1,000,000 ms gives
// 100,000, so an event at exactly 100,000 no longer counts.
int64_t SlidingWindowLimit::windowStart(Clock::time_point now) const { return millis(now - window_); }

bool SlidingWindowLimit::exceeded(store::Database& db, const std::string& key, Clock::time_point now) const {
  auto c = db.query("SELECT COUNT(*) FROM rate_limit_events WHERE bucket = ? AND subject = ? AND at_ms > ?", bucket_,
                    key, windowStart(now));
  c.step();
  // Reaching the limit already counts as exceeded. With limit 5, five events in the window make
  // this true, so tryAcquire refuses a sixth.
  return static_cast<size_t>(c.getInt(0)) >= limit_;
}

void SlidingWindowLimit::insert(store::Database& db, const std::string& key, Clock::time_point now) const {
  // Events out of the window never change an answer again.
  db.run("DELETE FROM rate_limit_events WHERE bucket = ? AND at_ms <= ?", bucket_, windowStart(now));
  db.run("INSERT INTO rate_limit_events (bucket, subject, at_ms) VALUES (?, ?, ?)", bucket_, key, millis(now));
}

void SlidingWindowLimit::record(store::Database& db, const std::string& key, Clock::time_point now) const {
  db.transaction([&] { insert(db, key, now); });
}

bool SlidingWindowLimit::tryAcquire(store::Database& db, const std::string& key, Clock::time_point now) const {
  return db.transaction([&] {
    if (exceeded(db, key, now)) return false;
    insert(db, key, now);
    return true;
  });
}

void SlidingWindowLimit::clear(store::Database& db, const std::string& key) const {
  db.run("DELETE FROM rate_limit_events WHERE bucket = ? AND subject = ?", bucket_, key);
}

}  // namespace orvane::auth
