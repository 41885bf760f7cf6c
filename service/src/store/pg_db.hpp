#pragma once
// The hosted engine: one libpq connection to PostgreSQL per object, statements prepared
// once per connection, results read in text form.

#include "store/db.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace orvane::store {

class PgDatabase;

class PgStatement final : public Statement {
 public:
  PgStatement(PgDatabase& db, std::string name, int params);
  ~PgStatement() override;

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
  void execute();
  std::string& slot(int index);

  PgDatabase& db_;
  std::string name_;
  std::vector<std::string> values_;
  std::vector<char> isNull_;
  pg_result* result_ = nullptr;
  int row_ = -1;
  int rows_ = 0;
};

class PgDatabase final : public Database {
 public:
  // Connects with a libpq connection string or a postgresql:// URL.
  explicit PgDatabase(const std::string& url);
  ~PgDatabase() override;

  Engine engine() const override { return Engine::Postgres; }
  void exec(const std::string& sql) override;
  Statement& prepare(const std::string& sql) override;
  int64_t lastInsertId() override;
  int changes() const override { return changes_; }
  bool usable() const override;

  pg_conn* handle() { return conn_; }

 protected:
  void begin(bool write) override;
  void commit() override;
  void rollback() override;

 private:
  friend class PgStatement;
  // Throws the result's error (classified by SQLSTATE) unless it is a success; frees it then.
  void check(pg_result* result, const char* context);

  pg_conn* conn_ = nullptr;
  int changes_ = 0;
  std::unordered_map<std::string, std::unique_ptr<PgStatement>> cache_;
};

}  // namespace orvane::store
