/*
 * Wraps one SQLite connection and turns every failing call into a DbError that carries the SQLite
 * code and message. The constructor opens the file, enables extended codes, WAL and foreign keys.
 * prepare compiles each distinct SQL text once and caches the Statement under that text. Later
 * calls get the same object back, reset and with its bindings cleared, for the header's query and
 * run to bind onto. Tx keeps a nesting depth on the Database, so only the outermost scope sends
 * BEGIN and COMMIT or ROLLBACK.
 */
#include "store/db.hpp"

#include <sqlite3.h>

namespace orvane::store {

namespace {
// Uses the connection's own message when there is a handle, else the generic text for the code;
// being noreturn lets step end without a return after calling it.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& context) {
  throw DbError(rc, context + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}
}  // namespace

// With extended codes on, the primary code sits in the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
// and 2067 & 0xff is 19, which is SQLITE_CONSTRAINT.
bool DbError::isConstraint() const { return (code_ & 0xff) == SQLITE_CONSTRAINT; }

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bindInt(int index, int64_t value) {
  if (int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}
Statement& Statement::bind(int index, double value) {
  if (int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}
Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may point into a temporary; the
  // explicit length means no terminating NUL is needed.
  if (int rc = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
      rc != SQLITE_OK)
    fail(db_, rc, "bind");
  return *this;
}
Statement& Statement::bind(int index, Null) {
  if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Resets before throwing so that the cached statement can be reused.
  sqlite3_reset(stmt_);
  fail(db_, rc, "step");
}

void Statement::run() {
  while (step()) {
  }
}

bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
int64_t Statement::getInt(int col) const { return sqlite3_column_int64(stmt_, col); }
double Statement::getDouble(int col) const { return sqlite3_column_double(stmt_, col); }
std::string Statement::getText(int col) const {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  // SQL NULL gives a null pointer and so an empty string; the byte count is read after the text,
  // so it matches the text just returned, embedded NULs included.
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string{};
}
std::string_view Statement::getView(int col) const {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string_view{};
}
std::optional<std::string> Statement::getOptText(int col) const {
  if (isNull(col)) return std::nullopt;
  return getText(col);
}
std::optional<int64_t> Statement::getOptInt(int col) const {
  if (isNull(col)) return std::nullopt;
  return getInt(col);
}
std::optional<double> Statement::getOptDouble(int col) const {
  if (isNull(col)) return std::nullopt;
  return getDouble(col);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // Clearing sets every parameter to NULL, so a reused statement never keeps values bound by an
  // earlier call.
  sqlite3_clear_bindings(stmt_);
}

Database::Database(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still allocate a handle, so its message is read before the handle is
    // closed.
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(rc, "open " + path + ": " + msg);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 5000 ms for another connection's lock instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  // SQLite enforces foreign keys, cascades included, only when this is set on each connection.
  exec("PRAGMA foreign_keys=ON");
}

Database::~Database() {
  // Statements are finalized first; sqlite3_close refuses to close a connection that still has
  // unfinalized statements.
  cache_.clear();
  sqlite3_close(db_);
}

void Database::exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw DbError(rc, "exec: " + msg);
  }
}

Statement& Database::prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    it->second->reset();
    return *it->second;
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                              nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, "prepare");
  auto [pos, _] = cache_.emplace(sql, std::make_unique<Statement>(db_, stmt));
  return *pos->second;
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

// Nested transactions join the outer one: only the outermost scope commits or rolls back.
Database::Tx::Tx(Database& db, bool write) : db_(db) {
  // A write transaction uses IMMEDIATE, which takes the write lock at BEGIN rather than at the
  // first write.
  outer_ = db_.txDepth_ == 0;
  if (outer_) db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
  ++db_.txDepth_;
}

Database::Tx::~Tx() {
  --db_.txDepth_;
  // Only the outermost scope ever rolls back; errors are swallowed because this may run during
  // unwinding.
  if (!done_ && outer_) {
    try {
      db_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Database::Tx::commit() {
  done_ = true;
  if (outer_) db_.exec("COMMIT");
}

}  // namespace orvane::store
