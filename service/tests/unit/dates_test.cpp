/*
 * Checks the calendar helpers on plain text: isDate accepts only real yyyy-mm-dd days, isClock
 * only zero-padded HH:MM times within one day, weekday numbers days with Sunday as 0, and addDays
 * steps across month, leap-day and year ends in both directions.
 */
#include "domain/dates.hpp"

#include <gtest/gtest.h>

using namespace orvane::domain;

// The leap cases follow the Gregorian rule: 2024 and 2000 have a 29 February, while 2025 and 2100
// do not, because a century year must also divide by 400. One-digit months, a time suffix and
// non-digits are all refused.
TEST(Dates, RecognisesRealCalendarDatesOnly) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"2026-01-31", true},  {"2024-02-29", true},  {"2025-02-29", false}, {"2100-02-29", false},
      {"2000-02-29", true},  {"2026-04-31", false}, {"2026-13-01", false}, {"2026-00-10", false},
      {"2026-1-01", false},  {"2026-01-01T00:00", false}, {"", false},     {"abcd-ef-gh", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDate(c.text), c.valid) << c.text;
}

TEST(Dates, RecognisesClockTimes) {
  EXPECT_TRUE(isClock("00:00"));
  EXPECT_TRUE(isClock("23:59"));
  EXPECT_FALSE(isClock("24:00"));
  EXPECT_FALSE(isClock("12:60"));
  EXPECT_FALSE(isClock("7:30"));
  // 11 hours × 60 + 30 gives 690 minutes since midnight.
  EXPECT_EQ(clockMinutes("11:30"), 690);
}

TEST(Dates, WeekdayAndDayArithmetic) {
  EXPECT_EQ(weekday("2026-12-15"), 2);  // a Tuesday
  EXPECT_EQ(weekday("2026-03-29"), 0);  // a Sunday (daylight-saving change in Europe)
  EXPECT_EQ(addDays("2024-02-28", 1), "2024-02-29");
  EXPECT_EQ(addDays("2026-12-31", 1), "2027-01-01");
  EXPECT_EQ(addDays("2026-03-01", -1), "2026-02-28");
}
