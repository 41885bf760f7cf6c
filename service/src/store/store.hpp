#pragma once
// The service's store: a SQLite file (one connection per thread), or in hosted mode a
// PostgreSQL database shared by every instance (a pool of connections, one lent to each
// request while it runs). Migrations are applied at open.

#include "store/db.hpp"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::store {

struct PostgresTarget {
  std::string url;  // may hold a password: never logged
  unsigned poolSize = 8;
};

class Store {
 public:
  // Opens (creating if needed) the database file and applies pending migrations.
  explicit Store(std::filesystem::path file);
  // Connects to PostgreSQL and applies pending migrations (safe when instances start together).
  explicit Store(PostgresTarget target);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  Engine engine() const { return engine_; }

  // This thread's connection to the store. With PostgreSQL it is taken from the pool (waiting
  // for one when all are lent) and kept until release().
  Database& db();
  // Gives this thread's PostgreSQL connection back to the pool; nothing to do with SQLite.
  void release();

  // The SQLite file; empty with PostgreSQL.
  const std::filesystem::path& file() const { return file_; }

 private:
  std::unique_ptr<Database> open() const;

  Engine engine_;
  std::filesystem::path file_;
  std::string url_;
  unsigned poolSize_ = 0;
  uint64_t serial_;

  std::mutex poolMutex_;
  std::condition_variable poolFree_;
  std::vector<std::unique_ptr<Database>> idle_;
  unsigned open_ = 0;  // connections in existence, lent or idle
};

// Lends the store's connection to the current scope and gives it back at the end.
class ConnectionScope {
 public:
  explicit ConnectionScope(Store& store) : store_(store) {}
  ~ConnectionScope() { store_.release(); }
  ConnectionScope(const ConnectionScope&) = delete;
  ConnectionScope& operator=(const ConnectionScope&) = delete;

 private:
  Store& store_;
};

// Current UTC moment as an ISO 8601 text with milliseconds ("2026-01-31T08:15:00.000Z").
std::string nowIso();
// Current UTC moment shifted by the given number of seconds, same format.
std::string isoAfterSeconds(long long seconds);

}  // namespace orvane::store
