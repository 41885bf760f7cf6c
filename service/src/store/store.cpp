/*
 * Opens the store's connections and hands one to each thread, using a per-thread map keyed by the
 * store's serial to hold that thread's connection. With SQLite, a thread opens its own connection
 * on first use and keeps it. With PostgreSQL, db() lends one from a bounded pool and release()
 * returns it, so each db() on a thread is matched by a release, as ConnectionScope does.
 */
#include "store/store.hpp"

#include "store/migrations.hpp"
#include "store/pg_db.hpp"
#include "store/sqlite_db.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <unordered_map>

namespace orvane::store {

namespace {
// Atomic because stores may be built on any thread; it starts at 1 and only grows.
std::atomic<uint64_t> nextSerial{1};
// Keyed by the store's serial rather than its address, so a new store never reuses an old
// store's connection.
thread_local std::unordered_map<uint64_t, std::unique_ptr<Database>> connections;
}  // namespace

Store::Store(std::filesystem::path file) : engine_(Engine::Sqlite), file_(std::move(file)), serial_(nextSerial++) {
  migrate(db());
}

Store::Store(PostgresTarget target)
    : engine_(Engine::Postgres), url_(std::move(target.url)), poolSize_(std::max(1u, target.poolSize)),
      serial_(nextSerial++) {
  // The migration's connection goes back to the pool when the constructor ends.
  ConnectionScope scope(*this);
  migrate(db());
}

Store::~Store() {
  // Drops only the calling thread's connection for this store.
  connections.erase(serial_);
}

std::unique_ptr<Database> Store::open() const {
  if (engine_ == Engine::Postgres) return std::make_unique<PgDatabase>(url_);
  return std::make_unique<SqliteDatabase>(file_.string());
}

Database& Store::db() {
  auto& slot = connections[serial_];
  if (slot) return *slot;
  if (engine_ == Engine::Sqlite) {
    slot = open();
    return *slot;
  }
  std::unique_lock lock(poolMutex_);
  // Waits until an idle connection exists or fewer than poolSize_ are open.
  poolFree_.wait(lock, [&] { return !idle_.empty() || open_ < poolSize_; });
  if (!idle_.empty()) {
    slot = std::move(idle_.back());
    idle_.pop_back();
    return *slot;
  }
  // Counted before unlocking, so other threads see the slot as taken while this thread connects
  // outside the lock.
  ++open_;
  lock.unlock();
  try {
    slot = open();
  } catch (...) {
    // The count is given back and a waiter is woken, so it can try to open a connection in its
    // place.
    std::lock_guard relock(poolMutex_);
    --open_;
    poolFree_.notify_one();
    throw;
  }
  return *slot;
}

void Store::release() {
  if (engine_ != Engine::Postgres) return;
  auto it = connections.find(serial_);
  if (it == connections.end() || !it->second) return;
  std::unique_ptr<Database> conn = std::move(it->second);
  connections.erase(it);
  std::lock_guard lock(poolMutex_);
  if (conn->usable()) {
    idle_.push_back(std::move(conn));
  } else {
    --open_;  // a lost connection is replaced by a fresh one on the next request
  }
  poolFree_.notify_one();
}

static std::string formatIso(std::chrono::system_clock::time_point tp) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count();
  // Example: 1500 ms gives second 1 and the fraction .500.
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

std::string nowIso() { return formatIso(std::chrono::system_clock::now()); }

std::string isoAfterSeconds(long long seconds) {
  return formatIso(std::chrono::system_clock::now() + std::chrono::seconds(seconds));
}

}  // namespace orvane::store
