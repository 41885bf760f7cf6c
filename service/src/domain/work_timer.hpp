#pragma once
// The work timer of an account: when it was started (the browser's clock, in milliseconds
// since the epoch) and for which phase. At most one runs per account.

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::domain {

struct WorkTimer {
  int64_t startedAt = 0;
  std::string phase;
};

// Whole milliseconds from 2000-01-01 up to the end of 2099 (UTC).
inline constexpr int64_t kTimerEarliestMs = 946684800000LL;
inline constexpr int64_t kTimerLatestMs = 4102444800000LL - 1;

// Checks a timer about to start; throws RuleError with the French sentence. A missing value
// is refused like a wrong one.
WorkTimer checkWorkTimer(std::optional<int64_t> startedAt, const std::optional<std::string>& phase);

}  // namespace orvane::domain
