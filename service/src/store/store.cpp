#include "store/store.hpp"

#include "store/migrations.hpp"

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <unordered_map>

namespace orvane::store {

namespace {
std::atomic<uint64_t> nextSerial{1};
// Keyed by the store's serial rather than its address, so a new store never reuses an old
// store's connection.
thread_local std::unordered_map<uint64_t, std::unique_ptr<Database>> connections;
}  // namespace

Store::Store(std::filesystem::path file) : file_(std::move(file)), serial_(nextSerial++) {
  migrate(db());
}

Database& Store::db() {
  auto& slot = connections[serial_];
  if (!slot) slot = std::make_unique<Database>(file_.string());
  return *slot;
}

static std::string formatIso(std::chrono::system_clock::time_point tp) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count();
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
