#include "auth/rate_limit.hpp"

namespace orvane::auth {

namespace {
// Past this many records the whole table is swept, so keys seen once do not pile up.
constexpr size_t kSweepEvery = 1024;
}  // namespace

void SlidingWindowLimit::pruneKey(std::deque<Clock::time_point>& events, Clock::time_point now) const {
  while (!events.empty() && now - events.front() >= window_) events.pop_front();
}

void SlidingWindowLimit::sweep(Clock::time_point now) {
  for (auto it = events_.begin(); it != events_.end();) {
    pruneKey(it->second, now);
    it = it->second.empty() ? events_.erase(it) : std::next(it);
  }
  recordsSinceSweep_ = 0;
}

bool SlidingWindowLimit::exceeded(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end()) return false;
  pruneKey(it->second, now);
  return it->second.size() >= limit_;
}

void SlidingWindowLimit::record(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto& events = events_[key];
  pruneKey(events, now);
  events.push_back(now);
  // Older events beyond the limit never change an answer.
  while (events.size() > limit_) events.pop_front();
  if (++recordsSinceSweep_ >= kSweepEvery) sweep(now);
}

bool SlidingWindowLimit::tryAcquire(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto& events = events_[key];
  pruneKey(events, now);
  if (events.size() >= limit_) return false;
  events.push_back(now);
  if (++recordsSinceSweep_ >= kSweepEvery) sweep(now);
  return true;
}

void SlidingWindowLimit::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  events_.erase(key);
}

size_t SlidingWindowLimit::trackedKeys() {
  std::lock_guard lock(mutex_);
  return events_.size();
}

}  // namespace orvane::auth
