#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace orvane {

// Gathers the pieces of a download into about ten progress reports a second: `add` answers
// the bytes to report once the interval since the last report has passed, `flush` whatever
// is left before the download is declared finished.
class ProgressThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ProgressThrottle(Clock::duration interval = std::chrono::milliseconds(100))
      : interval_(interval) {}

  std::optional<std::uint64_t> add(std::uint64_t bytes, Clock::time_point now);
  std::optional<std::uint64_t> flush();

 private:
  Clock::duration interval_;
  std::optional<Clock::time_point> last_report_;
  std::uint64_t pending_ = 0;
};

// Whole percent of `received` out of `total`, halves rounded up, kept within 0 to 100 (a
// server may send more than it announced); nothing when the size is unknown.
std::optional<int> progress_percent(std::uint64_t received, std::optional<std::uint64_t> total);

}  // namespace orvane
