#pragma once
// The official checklist of the TPI's deliverables: the fixed list every project gets, and the
// changes the user may make to an item (its status and dates; never its wording).

#include "domain/documentation_records.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

// The deliverables in their order, with their keys, planned on the TPI window: the first two
// on its first working day (on or after the start, by `excludedDays`), the others on its last
// (on or before the end). A window without a working day plans them on its start and end dates.
std::vector<ChecklistItem> officialChecklist(std::string_view startDate, std::string_view endDate,
                                             const std::vector<int>& excludedDays);

bool isChecklistStatus(std::string_view status);

// A change asked for an item; an absent member changes nothing. A date member holds the new
// value, none to clear it.
struct ChecklistChange {
  std::optional<std::string> status;
  std::optional<bool> isDone;
  std::optional<std::optional<std::string>> plannedDate, actualDate;
};

// Applies the change. `isDone` always ends equal to "the status is validated", so every screen
// that reads either agrees: a status alone sets it; `isDone` alone validates the item (true) or
// takes a validated item back to "todo" (false); both sent must agree. Throws RuleError.
void applyChecklistChange(ChecklistItem& item, const ChecklistChange& change);

}  // namespace orvane::domain
