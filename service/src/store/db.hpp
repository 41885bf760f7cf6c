#pragma once
// The store's database wrapper: one connection, cached prepared statements, and
// transactions that roll back when an exception leaves their scope.

#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

namespace orvane::store {

enum class Engine { Sqlite, Postgres };

class DbError : public std::runtime_error {
 public:
  enum class Kind { Other, Constraint, Retryable };
  DbError(int code, const std::string& what, Kind kind = Kind::Other)
      : std::runtime_error(what), code_(code), kind_(kind) {}
  int code() const { return code_; }
  bool isConstraint() const { return kind_ == Kind::Constraint; }
  // A serialization failure or a deadlock: the whole transaction may be run again.
  bool isRetryable() const { return kind_ == Kind::Retryable; }

 private:
  int code_;
  Kind kind_;
};

struct Null {};
inline constexpr Null null{};

// A prepared statement of either engine. Parameters are written `?` in the SQL.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  virtual ~Statement() = default;

  template <std::integral T>
  Statement& bind(int index, T value) {
    bindInt(index, static_cast<int64_t>(value));
    return *this;
  }
  Statement& bind(int index, double value) {
    bindDouble(index, value);
    return *this;
  }
  Statement& bind(int index, std::string_view value) {
    bindText(index, value);
    return *this;
  }
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, Null) {
    bindNull(index);
    return *this;
  }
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
  virtual bool step() = 0;
  // Runs to completion, for statements without rows.
  void run() {
    while (step()) {
    }
  }

  virtual bool isNull(int col) const = 0;
  virtual int64_t getInt(int col) const = 0;
  virtual double getDouble(int col) const = 0;
  // The text without a copy; valid until the next step or reset.
  virtual std::string_view getView(int col) const = 0;
  std::string getText(int col) const { return std::string(getView(col)); }
  std::optional<std::string> getOptText(int col) const {
    if (isNull(col)) return std::nullopt;
    return getText(col);
  }
  std::optional<int64_t> getOptInt(int col) const {
    if (isNull(col)) return std::nullopt;
    return getInt(col);
  }
  std::optional<double> getOptDouble(int col) const {
    if (isNull(col)) return std::nullopt;
    return getDouble(col);
  }

  virtual void reset() = 0;

 protected:
  virtual void bindInt(int index, int64_t value) = 0;
  virtual void bindDouble(int index, double value) = 0;
  virtual void bindText(int index, std::string_view value) = 0;
  virtual void bindNull(int index) = 0;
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

// One connection to the store, SQLite or PostgreSQL. Every repository goes through this
// interface only; what differs between the engines stays behind it and in store/dialect.
class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  virtual ~Database() = default;

  virtual Engine engine() const = 0;
  // False once the connection is lost or left inside a transaction: it must not be reused.
  virtual bool usable() const { return txDepth_ == 0; }

  // Runs one or more statements without parameters (schema steps, transaction control).
  virtual void exec(const std::string& sql) = 0;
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
  virtual Statement& prepare(const std::string& sql) = 0;

  // The id given to the row this connection inserted last.
  virtual int64_t lastInsertId() = 0;
  // Rows changed by the last statement that ran to completion.
  virtual int changes() const = 0;

  // Runs fn inside one write transaction; any exception rolls back and propagates. Writers are
  // serialized: SQLite takes the write lock up front, PostgreSQL runs SERIALIZABLE and runs fn
  // again when the engine reports a serialization failure or a deadlock (a few times, then the
  // failure propagates: it is never reported as success). fn must therefore only act through
  // the database or on state it sets afresh.
  template <class Fn>
  auto transaction(Fn&& fn) -> decltype(fn()) {
    if (txDepth_ > 0) return runIn(fn, true);  // joins the outer transaction
    for (int attempt = 1;; ++attempt) {
      try {
        return runIn(fn, true);
      } catch (const DbError& e) {
        if (!e.isRetryable() || attempt >= kMaxAttempts) throw;
      }
      backoff(attempt);
    }
  }

  // Runs fn inside a read transaction: its reads see one consistent state of the store
  // without holding off writers the way a write transaction would.
  template <class Fn>
  auto snapshot(Fn&& fn) -> decltype(fn()) {
    return runIn(fn, false);
  }

  static constexpr int kMaxAttempts = 10;

 protected:
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // A short random pause before running a conflicted transaction again, so that the writers
  // that collided do not collide the same way once more.
  static void backoff(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    int ceiling = 1 << std::min(attempt, 6);  // up to 64 ms
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (ceiling * 1000)));
  }

 private:
  template <class Fn>
  auto runIn(Fn& fn, bool write) -> decltype(fn()) {
    Tx tx(*this, write);
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      tx.commit();
    } else {
      auto result = fn();
      tx.commit();
      return result;
    }
  }

  // Nested transactions join the outer one: only the outermost scope commits or rolls back.
  class Tx {
   public:
    Tx(Database& db, bool write) : db_(db), outer_(db.txDepth_ == 0) {
      if (outer_) db_.begin(write);
      ++db_.txDepth_;
    }
    ~Tx() {
      --db_.txDepth_;
      if (!done_ && outer_) {
        try {
          db_.rollback();
        } catch (...) {
        }
      }
    }
    void commit() {
      if (outer_) db_.commit();  // a failed commit is rolled back by the destructor
      done_ = true;
    }

   private:
    Database& db_;
    bool outer_;
    bool done_ = false;
  };

  int txDepth_ = 0;
};

}  // namespace orvane::store
