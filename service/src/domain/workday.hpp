#pragma once
// The working day of the project's settings in minutes after midnight, with its breaks, and
// the clock and hours texts the journal shows. The same rules as the web UI's planning module,
// checked against one shared table of cases (test-data/workday-cases.json). Minutes are
// doubles, as there: a break may last a fraction of a minute.

#include <boost/json/fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

struct WorkdayBreak {
  double startMin = 0, endMin = 0;
  std::string label;
};

struct WorkdayBounds {
  double dayStartMin = 420, dayEndMin = 1020, daySpanMin = 600;
  std::vector<WorkdayBreak> breaks;  // sorted by start; may overlap or reach outside the day
};

// An exact half goes towards positive infinity (2.5 → 3, −2.5 → −2); values are first taken to
// 12 significant digits, so that a half exact in decimal counts as exact.
double roundHalfUp(double value);

// "HH:mm" (one or two digits each side), hours 0–23 and minutes 0–59; anything else gives none.
std::optional<int> parseClock(std::string_view text);
// Minutes after midnight as "HH:mm": the minutes rounded, 60 carried, the hour taken modulo 24.
std::string formatClock(double minutes);
// "2 h" for whole hours, else one decimal: 90 → "1.5 h", 100 → "1.7 h".
std::string formatHours(double minutes);

// 07:00–17:00 with a 30-minute "Pause" at 11:30: the day of settings without working hours.
WorkdayBounds defaultWorkdayBounds();
// From the settings' workingHours object (null or absent: the default day). Fields that do not
// read fall back as the web UI does: a start or end that does not read takes 07:00 or 17:00, a
// break whose start does not read is left out, a missing duration makes an empty break.
WorkdayBounds buildWorkdayBounds(const boost::json::value* workingHours);
WorkdayBounds buildWorkdayBounds(const std::optional<std::string>& workingHoursJson);

// Minutes of the union of the breaks clipped to [from, to]; overlapping breaks count once.
double breakMinutesWithin(const std::vector<WorkdayBreak>& breaks, double from, double to);
// Minutes of work in one day: the span less its breaks, never below 0.
double netDayCapacity(const WorkdayBounds& bounds);
// Where `minutes` of work begun at `start` end, breaks skipped (a start inside a break moves to
// its end); never past `cap` when given.
double addWorkingMinutes(double start, double minutes, const std::vector<WorkdayBreak>& breaks,
                         std::optional<double> cap = std::nullopt);

// A journal entry's end: its start plus its duration in working minutes, capped at the day's
// end and never before the start.
double journalEntryEnd(int startMin, double durationMinutes, const WorkdayBounds& bounds);

// A day of the journal against the working day: `total` minutes plus `extra`, the maximum, and
// by how much it is passed.
struct DayStatus {
  double total = 0, max = 0;
  bool isOver = false;
  double overBy = 0;
};
DayStatus dayStatus(double totalMinutes, double extraMinutes, const WorkdayBounds& bounds);

}  // namespace orvane::domain
