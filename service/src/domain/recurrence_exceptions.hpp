#pragma once
// One occurrence of a daily task dropped ("skip") or changed ("override"), and the rules of
// its record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

struct RecurrenceException {
  int64_t id = 0;
  int64_t taskId = 0;
  std::string date;
  std::string type;  // "skip" or "override"
  // Override fields; none keeps the task's value. A skip carries none of them.
  std::optional<std::string> title, startTime;
  std::optional<int64_t> estimatedMinutes;
  std::optional<std::string> status;
  std::optional<int64_t> progress;
  std::string createdAt;  // stored moment; the planning answers leave it out
};

// Checks an exception's values: a real date, the type, and the override fields of an override
// (a skip drops them). Throws RuleError with a French sentence.
void checkRecurrenceException(RecurrenceException& e);

// True when `date` (a valid date) is one of a daily task's occurrences: between its start and
// end dates, both included, on a weekday that `excludedDays` (0 = Sunday … 6 = Saturday) does
// not exclude.
bool isOccurrenceDate(std::string_view startDate, std::string_view endDate, const std::vector<int>& excludedDays,
                      std::string_view date);

}  // namespace orvane::domain
