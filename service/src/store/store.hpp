#pragma once
// The service's SQLite store: one file, one connection per thread, migrations applied at open.

#include "store/db.hpp"

#include <filesystem>
#include <string>

namespace orvane::store {

class Store {
 public:
  // Opens (creating if needed) the database file and applies pending migrations.
  explicit Store(std::filesystem::path file);

  // This thread's connection to the store.
  Database& db();

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  uint64_t serial_;
};

// Current UTC moment as an ISO 8601 text with milliseconds ("2026-01-31T08:15:00.000Z").
std::string nowIso();
// Current UTC moment shifted by the given number of seconds, same format.
std::string isoAfterSeconds(long long seconds);

}  // namespace orvane::store
