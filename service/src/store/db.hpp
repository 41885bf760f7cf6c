#pragma once
// Small RAII wrapper over the SQLite C API: one connection, cached prepared statements,
// and transactions that roll back when an exception leaves their scope.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane::store {

class DbError : public std::runtime_error {
 public:
  DbError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }
  bool isConstraint() const;

 private:
  int code_;
};

struct Null {};
inline constexpr Null null{};

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  template <std::integral T>
  Statement& bind(int index, T value) {
    return bindInt(index, static_cast<int64_t>(value));
  }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, Null);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, null);
  }

  template <class... Args>
  Statement& bindAll(const Args&... args) {
    int i = 1;
    (bind(i++, args), ...);
    return *this;
  }

  // Advances to the next row; false when done.
  bool step();
  // Runs to completion, for statements without rows.
  void run();

  bool isNull(int col) const;
  int64_t getInt(int col) const;
  double getDouble(int col) const;
  std::string getText(int col) const;
  std::optional<std::string> getOptText(int col) const;
  // The text without a copy; valid until the next step or reset.
  std::string_view getView(int col) const;
  std::optional<int64_t> getOptInt(int col) const;
  std::optional<double> getOptDouble(int col) const;

  void reset();

 private:
  Statement& bindInt(int index, int64_t value);

  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// A cached statement in use; resets it when it goes out of scope, so that no read
// transaction stays open behind a half-read result.
class Cursor {
 public:
  explicit Cursor(Statement& s) : s_(&s) {}
  Cursor(Cursor&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor() {
    if (s_) s_->reset();
  }
  bool step() { return s_->step(); }
  void run() { s_->run(); }
  bool isNull(int col) const { return s_->isNull(col); }
  int64_t getInt(int col) const { return s_->getInt(col); }
  double getDouble(int col) const { return s_->getDouble(col); }
  std::string getText(int col) const { return s_->getText(col); }
  std::optional<std::string> getOptText(int col) const { return s_->getOptText(col); }
  std::string_view getView(int col) const { return s_->getView(col); }
  std::optional<int64_t> getOptInt(int col) const { return s_->getOptInt(col); }
  std::optional<double> getOptDouble(int col) const { return s_->getOptDouble(col); }

 private:
  Statement* s_;
};

class Database {
 public:
  explicit Database(const std::string& path);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  void exec(const std::string& sql);
  // A cached statement, reset and bound to args.
  template <class... Args>
  Cursor query(const std::string& sql, const Args&... args) {
    Statement& s = prepare(sql);
    s.bindAll(args...);
    return Cursor(s);
  }
  // Runs a statement without rows; returns the number of rows changed.
  template <class... Args>
  int run(const std::string& sql, const Args&... args) {
    query(sql, args...).run();
    return changes();
  }
  Statement& prepare(const std::string& sql);

  int64_t lastInsertId() const;
  int changes() const;

  // Runs fn inside BEGIN IMMEDIATE ... COMMIT; any exception rolls back and propagates.
  template <class Fn>
  auto transaction(Fn&& fn) -> decltype(fn()) {
    Tx tx(*this);
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      tx.commit();
    } else {
      auto result = fn();
      tx.commit();
      return result;
    }
  }

  // Runs fn inside a deferred transaction: its reads see one consistent state of the store
  // (WAL keeps it for them) without holding off writers the way a write transaction would.
  template <class Fn>
  auto snapshot(Fn&& fn) -> decltype(fn()) {
    Tx tx(*this, false);
    auto result = fn();
    tx.commit();
    return result;
  }

  sqlite3* handle() { return db_; }

 private:
  class Tx {
   public:
    explicit Tx(Database& db, bool write = true);
    ~Tx();
    void commit();

   private:
    Database& db_;
    bool done_ = false;
    bool outer_ = true;
  };

  sqlite3* db_ = nullptr;
  int txDepth_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

}  // namespace orvane::store
