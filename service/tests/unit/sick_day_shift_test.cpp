// The shift a sick day causes, on March 2026 (Monday 2 … Friday 27) with the weekend off
// unless a case says otherwise.

#include "domain/rule_error.hpp"
#include "domain/sick_day_shift.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace orvane::domain;

namespace {

// Weekday numbers with Sunday as 0 and Saturday as 6; "Wednesdays off" below uses 3 for Wednesday.
const std::vector<int> kWeekend{0, 6};

// Start and end together, with defaulted equality and the stream operator below, so EXPECT_EQ can
// compare whole date pairs and print them on failure.
struct Dates {
  std::string start, end;
  bool operator==(const Dates&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Dates& d) { return os << d.start << " → " << d.end; }

}  // namespace

TEST(SickDayShift, MovesTheUnfinishedWorkOnOrAfterTheDay) {
  struct Case {
    const char* what;
    std::string sickDay;
    std::vector<int> excluded;
    std::vector<std::string> alreadySick;
    std::string status, start, end;
    // The start moves only when it is on or after the sick day; the end moves whenever it is. For
    // example a Wednesday-to-Friday task with Wednesday sick becomes Thursday to Monday, because
    // the end skips the weekend.
    std::optional<Dates> moved;  // none: the task stays
  } cases[] = {
      {"before the day", "2026-03-04", kWeekend, {}, "todo", "2026-03-02", "2026-03-03", std::nullopt},
      {"on the day", "2026-03-04", kWeekend, {}, "todo", "2026-03-04", "2026-03-04", Dates{"2026-03-05", "2026-03-05"}},
      {"ending on the day", "2026-03-04", kWeekend, {}, "in_progress", "2026-03-02", "2026-03-04",
       Dates{"2026-03-02", "2026-03-05"}},
      {"spanning the day stretches", "2026-03-04", kWeekend, {}, "blocked", "2026-03-03", "2026-03-05",
       Dates{"2026-03-03", "2026-03-06"}},
      {"starting on the day, ending Friday", "2026-03-04", kWeekend, {}, "todo", "2026-03-04", "2026-03-06",
       Dates{"2026-03-05", "2026-03-09"}},
      {"after the day", "2026-03-04", kWeekend, {}, "todo", "2026-03-05", "2026-03-06",
       Dates{"2026-03-06", "2026-03-09"}},
      {"after the TPI window too", "2026-03-04", kWeekend, {}, "todo", "2026-04-14", "2026-04-14",
       Dates{"2026-04-15", "2026-04-15"}},
      {"done on the day", "2026-03-04", kWeekend, {}, "done", "2026-03-04", "2026-03-04", std::nullopt},
      {"done after the day", "2026-03-04", kWeekend, {}, "done", "2026-03-10", "2026-03-12", std::nullopt},
      // A milestone task has one day; it keeps one day.
      {"milestone task", "2026-03-04", kWeekend, {}, "todo", "2026-03-06", "2026-03-06",
       Dates{"2026-03-09", "2026-03-09"}},
      {"Friday to Monday", "2026-03-06", kWeekend, {}, "todo", "2026-03-06", "2026-03-06",
       Dates{"2026-03-09", "2026-03-09"}},
      {"weekend end goes to Monday", "2026-03-04", kWeekend, {}, "todo", "2026-03-06", "2026-03-07",
       Dates{"2026-03-09", "2026-03-09"}},
      {"next day already sick", "2026-03-04", kWeekend, {"2026-03-05"}, "todo", "2026-03-04", "2026-03-04",
       Dates{"2026-03-06", "2026-03-06"}},
      {"a task on the earlier sick day", "2026-03-04", kWeekend, {"2026-03-05"}, "todo", "2026-03-05", "2026-03-05",
       Dates{"2026-03-06", "2026-03-06"}},
      {"sick days before the day change nothing", "2026-03-04", kWeekend, {"2026-03-02"}, "todo", "2026-03-04",
       "2026-03-04", Dates{"2026-03-05", "2026-03-05"}},
      {"Wednesdays off", "2026-03-03", {0, 3, 6}, {}, "todo", "2026-03-03", "2026-03-03",
       Dates{"2026-03-05", "2026-03-05"}},
      {"weekend worked", "2026-03-06", {}, {}, "todo", "2026-03-06", "2026-03-06", Dates{"2026-03-07", "2026-03-07"}},
  };
  for (const auto& k : cases) {
    // The sick day itself is added to the list last, as it is once it has been marked, so the next
    // working day skips it.
    auto sick = k.alreadySick;
    sick.push_back(k.sickDay);
    // A single task with id 7 and a project end of 2026-03-27; only the moved list is checked
    // here.
    auto shift = shiftForSickDay(k.sickDay, {{7, k.status, k.start, k.end}}, "2026-03-27", k.excluded, sick);
    if (!k.moved) {
      EXPECT_TRUE(shift.moved.empty()) << k.what;
      continue;
    }
    // ASSERT stops the row before moved[0] is read from an empty list.
    ASSERT_EQ(shift.moved.size(), 1u) << k.what;
    EXPECT_EQ(shift.moved[0].id, 7) << k.what;
    EXPECT_EQ((Dates{shift.moved[0].startDate, shift.moved[0].endDate}), *k.moved) << k.what;
  }
}

// The project end moves one working day past its old date, skipping excluded and sick days, even
// when the old end is itself a Saturday or the sick day.
TEST(SickDayShift, TheProjectEndMovesToTheNextWorkingDay) {
  struct Case {
    const char* what;
    std::string sickDay, end;
    std::vector<int> excluded;
    std::vector<std::string> sick;
    std::string newEnd;
  } cases[] = {
      {"Friday end", "2026-03-04", "2026-03-27", kWeekend, {}, "2026-03-30"},
      {"mid-week end", "2026-03-04", "2026-03-25", kWeekend, {}, "2026-03-26"},
      {"Saturday end", "2026-03-04", "2026-03-28", kWeekend, {}, "2026-03-30"},
      {"the sick day is the end", "2026-03-27", "2026-03-27", kWeekend, {}, "2026-03-30"},
      {"Monday after the end already sick", "2026-03-04", "2026-03-27", kWeekend, {"2026-03-30"}, "2026-03-31"},
      {"only Mondays worked", "2026-03-02", "2026-03-02", {0, 2, 3, 4, 5, 6}, {"2026-03-09"}, "2026-03-16"},
  };
  // In the last row only Mondays are worked and 2026-03-09 is also sick, so the end goes from
  // Monday 2 past Monday 9 to Monday 16.
  for (const auto& k : cases) {
    auto sick = k.sick;
    sick.push_back(k.sickDay);
    EXPECT_EQ(shiftForSickDay(k.sickDay, {}, k.end, k.excluded, sick).newProjectEndDate, k.newEnd) << k.what;
  }
}

TEST(SickDayShift, ShiftedIdsComeInAscendingOrderAndOnlyMovedOnes) {
  // The ids are given out of order. Task 4 ends before the day and task 9 is done, so neither
  // moves.
  std::vector<PlannedTask> tasks{{30, "todo", "2026-03-05", "2026-03-05"},
                                 {4, "todo", "2026-03-02", "2026-03-02"},
                                 {12, "in_progress", "2026-03-03", "2026-03-04"},
                                 {9, "done", "2026-03-04", "2026-03-04"}};
  // Only the sick day itself is in the sick list.
  auto shift = shiftForSickDay("2026-03-04", tasks, "2026-03-27", kWeekend, {"2026-03-04"});
  ASSERT_EQ(shift.moved.size(), 2u);
  // Task 12 comes first although task 30 was listed first, so moved is sorted by id and not by
  // input order.
  EXPECT_EQ(shift.moved[0].id, 12);
  EXPECT_EQ(shift.moved[1].id, 30);
}

// Marking Monday then Tuesday plans the same as Tuesday then Monday: the next working day
// skips every sick day, whenever it was marked.
TEST(SickDayShift, NextWorkingDaySkipsExcludedAndSickDaysInAnyOrder) {
  // Both orders of the same sick days give Thursday 5, skipping Tuesday and Wednesday.
  EXPECT_EQ(nextWorkingDay("2026-03-02", kWeekend, {"2026-03-03", "2026-03-04"}), "2026-03-05");
  EXPECT_EQ(nextWorkingDay("2026-03-02", kWeekend, {"2026-03-04", "2026-03-03"}), "2026-03-05");
  EXPECT_EQ(nextWorkingDay("2026-03-05", kWeekend, {"2026-03-06", "2026-03-09"}), "2026-03-10");
  // Date arithmetic crosses a year end and a leap day.
  EXPECT_EQ(nextWorkingDay("2026-12-31", kWeekend, {}), "2027-01-01");
  EXPECT_EQ(nextWorkingDay("2028-02-28", kWeekend, {}), "2028-02-29");
  // Past the last storable date there is no day to move to: a refusal, not a bad date.
  EXPECT_THROW(nextWorkingDay("9999-12-31", {}, {}), RuleError);
  // With Friday also excluded, the only later day left before the end of 9999 is not a working
  // day, so there is nowhere to move.
  EXPECT_THROW(nextWorkingDay("9999-12-30", {0, 5, 6}, {}), RuleError);  // 9999-12-31 is a Friday
  // With the usual weekend, Friday 31 is a working day and is returned.
  EXPECT_EQ(nextWorkingDay("9999-12-30", kWeekend, {}), "9999-12-31");
}
