#pragma once
// What the journal's PDF shows, worked out apart from drawing it: the entries oldest first,
// grouped by day with each day's total against the maximum of a working day, each entry's
// start–end, duration, phase, visa and its non-empty texts under their labels, and the totals.

#include "domain/documentation_records.hpp"
#include "domain/workday.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::domain {

struct JournalReportEntry {
  std::string timeRange;  // "08:00 – 11:20"; empty without a start time
  std::string duration;   // "3 h"
  std::string phase;      // the phase's label; empty without one
  bool visa = false;
  std::optional<std::string> visaDate;  // "2026-03-06"
  std::string summary;
  // (label, text) of each non-empty text, in the page's order.
  std::vector<std::pair<std::string, std::string>> notes;
};

struct JournalReportDay {
  std::string date;     // "2026-03-02"
  std::string heading;  // "lundi 2 mars 2026"
  std::string total;    // "9 h / 8 h (+1 h)": the day's time, " / ", the maximum, the excess when over
  bool over = false;
  std::vector<JournalReportEntry> entries;
};

struct JournalReport {
  std::vector<JournalReportDay> days;
  int64_t entryCount = 0;
  std::string totalHours;  // the sum of every entry
  int64_t daysOver = 0;
};

// `entries` in any order: the report goes by date, then start time (entries without one
// first), then creation.
JournalReport buildJournalReport(std::vector<JournalEntry> entries, const WorkdayBounds& bounds);

}  // namespace orvane::domain
