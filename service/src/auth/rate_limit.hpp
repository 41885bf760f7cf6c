#pragma once
// In-memory sliding-window counters for the session endpoints (failed sign-ins, e-mails).
// They live as long as the process; a restart forgets them, which only ever loosens a limit.

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orvane::auth {

class SlidingWindowLimit {
 public:
  using Clock = std::chrono::steady_clock;

  SlidingWindowLimit(size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

  // True when `key` already has `limit` events inside the window ending at `now`.
  bool exceeded(const std::string& key, Clock::time_point now = Clock::now());
  // Records one event for `key`.
  void record(const std::string& key, Clock::time_point now = Clock::now());
  // Checks and records in one step: false (nothing recorded) when the limit is reached.
  bool tryAcquire(const std::string& key, Clock::time_point now = Clock::now());
  // Forgets the events of `key` (e.g. after a successful sign-in).
  void clear(const std::string& key);

  size_t trackedKeys();

 private:
  void pruneKey(std::deque<Clock::time_point>& events, Clock::time_point now) const;
  void sweep(Clock::time_point now);

  const size_t limit_;
  const Clock::duration window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> events_;
  size_t recordsSinceSweep_ = 0;
};

// The limits applied by the session endpoints.
struct AuthLimits {
  // Failed sign-ins: per address, and per client so that one client cannot try many addresses.
  SlidingWindowLimit failedSignInsPerAddress{5, std::chrono::minutes(15)};
  SlidingWindowLimit failedSignInsPerClient{20, std::chrono::minutes(15)};
  // E-mails asked for by a visitor (verification again, password reset), per address.
  SlidingWindowLimit verificationMailsPerAddress{1, std::chrono::minutes(1)};
  SlidingWindowLimit resetMailsPerAddress{1, std::chrono::minutes(1)};
};

}  // namespace orvane::auth
