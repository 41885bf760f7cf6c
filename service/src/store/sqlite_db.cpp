#include "store/sqlite_db.hpp"

#include <sqlite3.h>

namespace orvane::store {

namespace {
DbError::Kind kindOf(int rc) {
  // Extended result codes are turned on in the constructor, so the low byte is masked off to get
  // the primary code; any constraint violation then reports Constraint.
  return (rc & 0xff) == SQLITE_CONSTRAINT ? DbError::Kind::Constraint : DbError::Kind::Other;
}
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& context) {
  throw DbError(rc, context + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), kindOf(rc));
}
}  // namespace

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::bindInt(int index, int64_t value) {
  if (int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) fail(db_, rc, "bind");
}
void SqliteStatement::bindDouble(int index, double value) {
  if (int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK) fail(db_, rc, "bind");
}
void SqliteStatement::bindText(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the bind.
  if (int rc = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
      rc != SQLITE_OK)
    fail(db_, rc, "bind");
}
void SqliteStatement::bindNull(int index) {
  if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) fail(db_, rc, "bind");
}

bool SqliteStatement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement is reset after a failed step so it can be run again.
  sqlite3_reset(stmt_);
  fail(db_, rc, "step");
}

bool SqliteStatement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
int64_t SqliteStatement::getInt(int col) const { return sqlite3_column_int64(stmt_, col); }
double SqliteStatement::getDouble(int col) const { return sqlite3_column_double(stmt_, col); }
std::string_view SqliteStatement::getView(int col) const {
  // A NULL column yields a null pointer and so an empty view. The view points into SQLite's buffer
  // and lasts only until the next step or reset.
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string_view{};
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
  // Bindings are cleared too, so a reused statement carries no parameter from its previous use.
  sqlite3_clear_bindings(stmt_);
}

SqliteDatabase::SqliteDatabase(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // SQLite may hand back a handle even when opening fails, so it is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(rc, "open " + path + ": " + msg);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 5000 ms for a lock held by another connection before failing as busy.
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  // SQLite leaves foreign keys off for each new connection, so this connection turns them on; the
  // SET NULL of deleted sections depends on it.
  exec("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() {
  // Statements are finalized before closing, because sqlite3_close refuses a connection that still
  // has unfinalized statements.
  cache_.clear();
  sqlite3_close(db_);
}

void SqliteDatabase::exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw DbError(rc, "exec: " + msg, kindOf(rc));
  }
}

Statement& SqliteDatabase::prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    // The cache is keyed by the exact SQL text. The cached statement is reset and its bindings
    // cleared before it is handed out again.
    it->second->reset();
    return *it->second;
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                              nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, "prepare");
  auto [pos, _] = cache_.emplace(sql, std::make_unique<SqliteStatement>(db_, stmt));
  return *pos->second;
}

int64_t SqliteDatabase::lastInsertId() { return sqlite3_last_insert_rowid(db_); }
int SqliteDatabase::changes() const { return sqlite3_changes(db_); }

// IMMEDIATE takes the write lock at the start, so a write transaction cannot fail later when it
// upgrades from a read.
void SqliteDatabase::begin(bool write) { exec(write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED"); }
void SqliteDatabase::commit() { exec("COMMIT"); }
void SqliteDatabase::rollback() { exec("ROLLBACK"); }

}  // namespace orvane::store
