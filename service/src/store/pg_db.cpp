/*
 * Implements the database interface on a PostgreSQL connection through libpq. prepare rewrites
 * each SQL text to numbered parameters, prepares it on the server under a generated name and
 * caches the statement by the original text. A PgStatement collects its parameters as text, runs
 * on its first step and walks the whole result held in memory. check turns each failed call into a
 * DbError whose kind, read from SQLSTATE, tells callers whether a retry can help.
 */
#include "store/pg_db.hpp"

#include "store/dialect.hpp"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace orvane::store {

namespace {

// 40001 is a serialization failure and 40P01 a deadlock, both worth running again; class 23 covers
// integrity constraint violations.
DbError::Kind kindOf(const char* sqlstate) {
  if (!sqlstate) return DbError::Kind::Other;
  if (std::strcmp(sqlstate, "40001") == 0 || std::strcmp(sqlstate, "40P01") == 0) return DbError::Kind::Retryable;
  if (std::strncmp(sqlstate, "23", 2) == 0) return DbError::Kind::Constraint;
  return DbError::Kind::Other;
}

bool succeeded(PGresult* r) {
  auto status = PQresultStatus(r);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

// A null result means the call itself failed, so the message comes from the connection. The result
// is cleared before throwing because no caller ever receives it.
void PgDatabase::check(PGresult* r, const char* context) {
  if (r && succeeded(r)) return;
  std::string message = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  DbError::Kind kind = r ? kindOf(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : DbError::Kind::Other;
  PQclear(r);
  throw DbError(0, std::string(context) + ": " + message, kind);
}

// Every parameter starts as NULL, so one left unbound is sent as SQL NULL.
PgStatement::PgStatement(PgDatabase& db, std::string name, int params)
    : db_(db), name_(std::move(name)), values_(static_cast<size_t>(params)), isNull_(static_cast<size_t>(params), 1) {}

PgStatement::~PgStatement() { PQclear(result_); }

// Indexes are 1-based like the SQL placeholders: with 3 parameters, index 3 writes values_[2] and
// index 4 throws.
std::string& PgStatement::slot(int index) {
  if (index < 1 || index > static_cast<int>(values_.size()))
    throw DbError(0, "bind: paramètre " + std::to_string(index) + " hors limites");
  isNull_[static_cast<size_t>(index - 1)] = 0;
  return values_[static_cast<size_t>(index - 1)];
}

void PgStatement::bindInt(int index, int64_t value) { slot(index) = std::to_string(value); }
void PgStatement::bindDouble(int index, double value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  slot(index).assign(buf, end);
}
void PgStatement::bindText(int index, std::string_view value) { slot(index).assign(value); }
// slot is called for its range check and its not-null mark, and the mark is then set back to null.
void PgStatement::bindNull(int index) {
  slot(index);
  isNull_[static_cast<size_t>(index - 1)] = 1;
}

// Values are sent as text, since no formats or lengths are given. A SELECT has an empty
// affected-row count, which becomes 0.
void PgStatement::execute() {
  std::vector<const char*> params(values_.size());
  for (size_t i = 0; i < values_.size(); ++i) params[i] = isNull_[i] ? nullptr : values_[i].c_str();
  PGresult* r = PQexecPrepared(db_.conn_, name_.c_str(), static_cast<int>(params.size()), params.data(), nullptr,
                               nullptr, 0);
  db_.check(r, "step");
  result_ = r;
  rows_ = PQntuples(r);
  const char* affected = PQcmdTuples(r);
  db_.changes_ = affected && *affected ? std::atoi(affected) : 0;
}

// Execution happens on the first step only. With 2 rows, the steps return true, true, then false;
// row_ then stays at rows_, so later steps keep returning false without running again.
bool PgStatement::step() {
  if (!result_) {
    execute();
    row_ = -1;
  }
  if (row_ + 1 >= rows_) {
    row_ = rows_;
    return false;
  }
  ++row_;
  return true;
}

bool PgStatement::isNull(int col) const { return PQgetisnull(result_, row_, col) != 0; }

std::string_view PgStatement::getView(int col) const {
  return std::string_view(PQgetvalue(result_, row_, col), static_cast<size_t>(PQgetlength(result_, row_, col)));
}

// Text such as 12.50 from a numeric column fails the full integer parse and is truncated to 12
// through getDouble.
int64_t PgStatement::getInt(int col) const {
  std::string_view v = getView(col);
  if (v == "t") return 1;  // a boolean expression
  if (v == "f") return 0;
  int64_t out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec == std::errc() && end == v.data() + v.size()) return out;
  return static_cast<int64_t>(getDouble(col));  // a numeric aggregate such as SUM
}

double PgStatement::getDouble(int col) const { return std::strtod(PQgetvalue(result_, row_, col), nullptr); }

// Resetting the null marks drops the previous caller's bindings before the cached statement is
// reused.
void PgStatement::reset() {
  PQclear(result_);
  result_ = nullptr;
  row_ = -1;
  rows_ = 0;
  for (auto& n : isNull_) n = 1;
}

PgDatabase::PgDatabase(const std::string& url) {
  conn_ = PQconnectdb(url.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn_);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    PQfinish(conn_);
    conn_ = nullptr;
    // The URL may carry a password: only libpq's message is reported.
    throw DbError(0, "connexion à PostgreSQL impossible : " + message);
  }
  exec("SET client_encoding = 'UTF8'; SET client_min_messages = warning");
}

PgDatabase::~PgDatabase() {
  cache_.clear();
  PQfinish(conn_);
}

void PgDatabase::exec(const std::string& sql) {
  PGresult* r = PQexec(conn_, sql.c_str());
  check(r, "exec");
  PQclear(r);
}

// Names s1, s2 and so on stay unique because the cache only grows; a failed prepare throws before
// anything is cached.
Statement& PgDatabase::prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    it->second->reset();
    return *it->second;
  }
  int params = 0;
  std::string text = dialect::numberedParameters(sql, params);
  std::string name = "s" + std::to_string(cache_.size() + 1);
  PGresult* r = PQprepare(conn_, name.c_str(), text.c_str(), params, nullptr);
  check(r, "prepare");
  PQclear(r);
  auto [pos, _] = cache_.emplace(sql, std::make_unique<PgStatement>(*this, name, params));
  return *pos->second;
}

// A connection that is inside a transaction, or stuck in one, is not usable.
bool PgDatabase::usable() const {
  return Database::usable() && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

// lastval reports the last sequence value taken in this session, so it must follow the insert on
// the same connection.
int64_t PgDatabase::lastInsertId() {
  auto c = query("SELECT lastval()");
  if (!c.step()) throw DbError(0, "lastval: aucune ligne");
  return c.getInt(0);
}

// Write transactions are SERIALIZABLE so that the read-then-write steps the repositories take
// (next order, cycle checks, counts against a limit) hold as they do with SQLite's single
// writer; a conflict comes back as a retryable error and the transaction runs again.
void PgDatabase::begin(bool write) {
  exec(write ? "BEGIN ISOLATION LEVEL SERIALIZABLE" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}
void PgDatabase::commit() { exec("COMMIT"); }
void PgDatabase::rollback() { exec("ROLLBACK"); }

}  // namespace orvane::store
