/*
 * Declares the SQLite implementations of Statement and Database. The SQLite types are only
 * forward-declared, so callers need not include sqlite3.h.
 */
#pragma once
// The embedded engine: a SQLite file (or ":memory:"), one connection per object.

#include "store/db.hpp"

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane::store {

class SqliteStatement final : public Statement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteStatement() override;

  bool step() override;
  bool isNull(int col) const override;
  int64_t getInt(int col) const override;
  double getDouble(int col) const override;
  std::string_view getView(int col) const override;
  void reset() override;

 protected:
  void bindInt(int index, int64_t value) override;
  void bindDouble(int index, double value) override;
  void bindText(int index, std::string_view value) override;
  void bindNull(int index) override;

 private:
  // Used to read the connection's error message when a call on this statement fails.
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;

  Engine engine() const override { return Engine::Sqlite; }
  void exec(const std::string& sql) override;
  Statement& prepare(const std::string& sql) override;
  int64_t lastInsertId() override;
  int changes() const override;

  // The raw connection, for SQLite calls that the Database interface does not cover.
  sqlite3* handle() { return db_; }

 protected:
  void begin(bool write) override;
  void commit() override;
  void rollback() override;

 private:
  sqlite3* db_ = nullptr;
  // Owns every prepared statement; the references prepare hands out point to these objects, which
  // stay in place until the database is destroyed.
  std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> cache_;
};

}  // namespace orvane::store
