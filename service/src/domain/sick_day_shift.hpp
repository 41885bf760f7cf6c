#pragma once
// Marking a sick day pushes the unfinished planning back: the day's work has to happen later.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

// What the shift needs of a task.
struct PlannedTask {
  int64_t id = 0;
  std::string status;
  std::string startDate, endDate;
};

struct MovedTask {
  int64_t id = 0;
  std::string startDate, endDate;
};

struct SickDayShift {
  std::vector<MovedTask> moved;  // ascending ids
  std::string newProjectEndDate;
};

// The first day after `date` whose weekday `excludedDays` does not exclude and that is not one
// of `sickDays`. Since sick days are skipped whatever order they were marked in, marking Monday
// then Tuesday plans the same as Tuesday then Monday. Throws RuleError when that day would lie
// past the last date the service can store.
std::string nextWorkingDay(std::string_view date, const std::vector<int>& excludedDays,
                           const std::vector<std::string>& sickDays);

// The shift caused by marking `sickDay` (`sickDays` holds every marked day, that one included):
// every task not done whose end is on or after that day has its end moved to the next working
// day after it, and its start as well when the start is on or after that day, so a task that
// spans the day stretches by one day. The project's end moves to the next working day after it.
// A milestone task moves like any other; milestones of the timeline are not tasks and stay.
SickDayShift shiftForSickDay(std::string_view sickDay, const std::vector<PlannedTask>& tasks,
                             std::string_view projectEndDate, const std::vector<int>& excludedDays,
                             const std::vector<std::string>& sickDays);

}  // namespace orvane::domain
