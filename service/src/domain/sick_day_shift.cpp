/*
 * Computes how a sick day pushes the planning back. Each affected date moves to the next working
 * day after it, skipping excluded weekdays and every sick day. Both public functions go through
 * nextWorkingDayIn with the sick days held in an ordered set. Dates are "yyyy-MM-dd" text, so
 * plain string comparison orders them.
 */
#include "domain/sick_day_shift.hpp"

#include "domain/dates.hpp"
#include "domain/rule_error.hpp"

#include <algorithm>
#include <set>

namespace orvane::domain {

namespace {

constexpr std::string_view kLastStorableDate = "9999-12-31";

bool excluded(const std::vector<int>& excludedDays, std::string_view date) {
  return std::find(excludedDays.begin(), excludedDays.end(), weekday(date)) != excludedDays.end();
}

std::string nextWorkingDayIn(std::string_view date, const std::vector<int>& excludedDays,
                             const std::set<std::string, std::less<>>& sick) {
  std::string day(date);
  // Each sick day takes at most one worked day out of the calendar: within 7 × (sick days + 1)
  // days a worked weekday is free, unless all seven weekdays are excluded.
  size_t limit = 7 * (sick.size() + 1);
  for (size_t i = 0; i < limit; ++i) {
    // Stops before stepping past the last storable date and falls through to the RuleError.
    if (day >= kLastStorableDate) break;
    day = addDays(day, 1);
    if (!excluded(excludedDays, day) && !sick.count(day)) return day;
  }
  throw RuleError("Impossible de décaler le planning : aucun jour ouvré ne suit le " + std::string(date) + ".");
}

}  // namespace

std::string nextWorkingDay(std::string_view date, const std::vector<int>& excludedDays,
                           const std::vector<std::string>& sickDays) {
  return nextWorkingDayIn(date, excludedDays, {sickDays.begin(), sickDays.end()});
}

SickDayShift shiftForSickDay(std::string_view sickDay, const std::vector<PlannedTask>& tasks,
                             std::string_view projectEndDate, const std::vector<int>& excludedDays,
                             const std::vector<std::string>& sickDays) {
  std::set<std::string, std::less<>> sick(sickDays.begin(), sickDays.end());
  sick.emplace(sickDay);
  SickDayShift shift;
  for (const auto& t : tasks) {
    // Done tasks and tasks ending before the sick day keep their dates. For example, if the sick
    // day is a Tuesday, a Monday–Wednesday task ends on Thursday and keeps its Monday start.
    if (t.status == "done" || t.endDate < sickDay) continue;
    MovedTask m{t.id, t.startDate, nextWorkingDayIn(t.endDate, excludedDays, sick)};
    if (t.startDate >= sickDay) m.startDate = nextWorkingDayIn(t.startDate, excludedDays, sick);
    shift.moved.push_back(std::move(m));
  }
  // Sorting by id makes the result independent of the order the tasks arrived in.
  std::sort(shift.moved.begin(), shift.moved.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  shift.newProjectEndDate = nextWorkingDayIn(projectEndDate, excludedDays, sick);
  return shift;
}

}  // namespace orvane::domain
