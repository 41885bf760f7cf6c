/*
 * Tests the download progress helpers. progress_percent turns received and announced byte counts
 * into a whole percent. ProgressThrottle batches byte increments so that reports go out about ten
 * times a second, and flush releases whatever was held back. The throttle takes time as an
 * argument, so both tests drive it with fabricated time points counted from the clock's epoch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/download_progress.hpp"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using Clock = ProgressThrottle::Clock;

struct PercentCase {
  std::uint64_t received;
  std::optional<std::uint64_t> total;
  std::optional<int> percent;
};

class Percent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(Percent, WholePercentHalvesUpWithinZeroAndHundred) {
  const auto& c = GetParam();
  EXPECT_EQ(progress_percent(c.received, c.total), c.percent)
      << c.received << " of " << (c.total ? std::to_string(*c.total) : "?");
}

// Rounding is half up: 5 of 1000 is 0.5 % and becomes 1, 995 becomes 100, and 1 of 8 (12.5 %)
// becomes 13. The result is capped at 100 even beyond the total or at UINT64_MAX, and 2^40 of 2^41
// gives 50. An unknown or zero total has no percent.
INSTANTIATE_TEST_SUITE_P(
    Cases, Percent,
    ::testing::Values(PercentCase{0, 1000, 0}, PercentCase{4, 1000, 0}, PercentCase{5, 1000, 1},  // 0.5 % goes up
                      PercentCase{994, 1000, 99}, PercentCase{995, 1000, 100}, PercentCase{1000, 1000, 100},
                      PercentCase{1, 3, 33}, PercentCase{2, 3, 67}, PercentCase{1, 8, 13},  // 12.5 %
                      PercentCase{1500, 1000, 100},  // more than announced: never above 100
                      PercentCase{UINT64_MAX, 1000, 100}, PercentCase{(512ull << 20) - 1, 512ull << 20, 100},
                      PercentCase{(1ull << 40), (1ull << 41), 50}, PercentCase{100, std::nullopt, std::nullopt},
                      PercentCase{100, 0, std::nullopt}));

// Pieces arrive every 5 ms for 2 s, so a report about every 100 ms gives around 20. The sum of all
// reports, flush included, must equal the bytes sent.
TEST(ProgressThrottle, ReportsAboutTenTimesASecondAndLosesNoByte) {
  ProgressThrottle throttle;
  const Clock::time_point start{};
  std::vector<std::uint64_t> reports;
  std::uint64_t sent = 0;
  // 16 KiB every 5 ms for two seconds: 400 pieces.
  for (int i = 0; i < 400; ++i) {
    sent += 16384;
    if (auto r = throttle.add(16384, start + i * 5ms)) reports.push_back(*r);
  }
  if (auto r = throttle.flush()) reports.push_back(*r);
  EXPECT_GE(reports.size(), 19u);
  EXPECT_LE(reports.size(), 22u);
  std::uint64_t total = 0;
  for (const auto r : reports) total += r;
  EXPECT_EQ(total, sent);
  EXPECT_EQ(reports.front(), 16384u) << "the first piece is reported at once";
}

// The first add at time zero reports at once. At 250 ms enough time has passed, so 20 goes out.
// The 5 bytes at 260 ms are only 10 ms later and are held, then ride along with the empty add at
// 400 ms. The 7 bytes at 410 ms are held again until flush, after which nothing remains.
TEST(ProgressThrottle, SlowPiecesAreEachReportedAndFlushLeavesNothing) {
  ProgressThrottle throttle;
  const Clock::time_point start{};
  EXPECT_EQ(throttle.add(10, start), 10u);
  EXPECT_EQ(throttle.add(20, start + 250ms), 20u);
  EXPECT_EQ(throttle.add(5, start + 260ms), std::nullopt);
  EXPECT_EQ(throttle.add(0, start + 400ms), 5u) << "what was held back goes out with the next report";
  EXPECT_EQ(throttle.flush(), std::nullopt);
  EXPECT_EQ(throttle.add(7, start + 410ms), std::nullopt);
  EXPECT_EQ(throttle.flush(), 7u);
  EXPECT_EQ(throttle.flush(), std::nullopt);
}

}  // namespace
}  // namespace orvane
