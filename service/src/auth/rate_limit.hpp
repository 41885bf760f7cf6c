#pragma once
// Sliding-window counters for the session endpoints (failed sign-ins, e-mails). They are kept
// in the store, so that the instances of a hosted service sharing one database count together
// (two instances must not each allow five failures).

#include "store/db.hpp"

#include <chrono>
#include <cstddef>
#include <string>

namespace orvane::auth {

class SlidingWindowLimit {
 public:
  using Clock = std::chrono::system_clock;  // wall time: shared between processes

  // `bucket` names the counter in the store; each bucket counts its keys on its own.
  SlidingWindowLimit(std::string bucket, size_t limit, Clock::duration window)
      : bucket_(std::move(bucket)), limit_(limit), window_(window) {}

  // True when `key` already has `limit` events inside the window ending at `now`.
  bool exceeded(store::Database& db, const std::string& key, Clock::time_point now = Clock::now()) const;
  // Records one event for `key` (and forgets this bucket's events older than the window).
  void record(store::Database& db, const std::string& key, Clock::time_point now = Clock::now()) const;
  // Checks and records in one transaction: false (nothing recorded) when the limit is reached.
  bool tryAcquire(store::Database& db, const std::string& key, Clock::time_point now = Clock::now()) const;
  // Forgets the events of `key` (e.g. after a successful sign-in).
  void clear(store::Database& db, const std::string& key) const;

 private:
  int64_t windowStart(Clock::time_point now) const;
  void insert(store::Database& db, const std::string& key, Clock::time_point now) const;

  const std::string bucket_;
  const size_t limit_;
  const Clock::duration window_;
};

// The limits applied by the session endpoints.
struct AuthLimits {
  // Failed sign-ins: per address, and per client so that one client cannot try many addresses.
  SlidingWindowLimit failedSignInsPerAddress{"sign-in-address", 5, std::chrono::minutes(15)};
  SlidingWindowLimit failedSignInsPerClient{"sign-in-client", 20, std::chrono::minutes(15)};
  // E-mails asked for by a visitor (verification again, password reset), per address.
  SlidingWindowLimit verificationMailsPerAddress{"verification-mail", 1, std::chrono::minutes(1)};
  SlidingWindowLimit resetMailsPerAddress{"reset-mail", 1, std::chrono::minutes(1)};
};

}  // namespace orvane::auth
