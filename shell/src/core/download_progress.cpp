/*
 * Limits how often progress is reported and turns byte counts into percentages. ProgressThrottle
 * adds bytes and releases their sum at most once per interval; flush releases whatever is left.
 */
#include "core/download_progress.hpp"

namespace orvane {

std::optional<std::uint64_t> ProgressThrottle::add(std::uint64_t bytes, Clock::time_point now) {
  pending_ += bytes;
  if (pending_ == 0) return std::nullopt;
  // The first add with bytes pending reports at once, since no report time is stored yet.
  if (last_report_ && now - *last_report_ < interval_) return std::nullopt;
  last_report_ = now;
  const std::uint64_t report = pending_;
  pending_ = 0;
  return report;
}

std::optional<std::uint64_t> ProgressThrottle::flush() {
  if (pending_ == 0) return std::nullopt;
  const std::uint64_t report = pending_;
  pending_ = 0;
  return report;
}

std::optional<int> progress_percent(std::uint64_t received, std::optional<std::uint64_t> total) {
  if (!total || *total == 0) return std::nullopt;
  if (received >= *total) return 100;
  // received < total here, so received * 200 cannot overflow for any real package size.
  const unsigned __int128 twice = static_cast<unsigned __int128>(received) * 200 + *total;
  const auto percent = static_cast<int>(twice / (static_cast<unsigned __int128>(*total) * 2));
  return percent > 100 ? 100 : percent;
}

}  // namespace orvane
