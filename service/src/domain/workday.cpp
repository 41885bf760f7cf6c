/*
 * Turns the settings' working hours into a day of minutes with its breaks, and computes from it
 * where work ends, how much work fits in a day and how a day's total compares with that. Clock
 * texts are read and written here, and every rounding goes through roundHalfUp. The bounds built
 * from the settings keep their breaks sorted by start and feed the capacity, end-of-entry and
 * day-status computations. Nothing is kept between calls.
 */
#include "domain/workday.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orvane::domain {

namespace json = boost::json;

double roundHalfUp(double value) {
  if (!std::isfinite(value)) return value;
  double snapped = value;
  // Printing with 12 significant digits and reading the text back drops binary noise, so
  // 2.4999999999999996 reads back as 2.5 and rounds to 3; from 1e9 upwards the step is skipped,
  // since 12 digits would leave little room for the fraction.
  if (std::fabs(value) < 1e9) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", value);
    snapped = std::strtod(text, nullptr);
  }
  double rounded = std::floor(snapped + 0.5);
  return rounded == 0 ? 0 : rounded;  // never -0
}

std::optional<int> parseClock(std::string_view text) {
  auto colon = text.find(':');
  // Exactly one colon is accepted: "07:30:00" and "0730" give none.
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
  auto part = [](std::string_view p) -> std::optional<int> {
    // Each side takes one or two digits, so "7:5" reads as 425 and "007:30" is refused.
    if (p.empty() || p.size() > 2) return std::nullopt;
    int v = 0;
    for (char c : p) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  auto hours = part(text.substr(0, colon)), minutes = part(text.substr(colon + 1));
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return *hours * 60 + *minutes;
}

std::string formatClock(double minutes) {
  if (!std::isfinite(minutes)) return "--:--";
  // Hours are floored, so negative minutes still land on a valid hour once wrapped: -30 gives
  // hours -1 and rest 30, printed "23:30".
  double hours = std::floor(minutes / 60);
  double rest = roundHalfUp(minutes - hours * 60);
  // Rounding can reach 60: 1439.6 gives 23 h and 60, which is carried to 24 h 0 and printed
  // "00:00".
  if (rest >= 60) {
    hours += 1;
    rest -= 60;
  }
  long wrapped = ((static_cast<long>(hours) % 24) + 24) % 24;
  char text[8];
  std::snprintf(text, sizeof text, "%02ld:%02d", wrapped, static_cast<int>(rest));
  return text;
}

std::string formatHours(double minutes) {
  if (!std::isfinite(minutes)) return "0 h";
  char text[48];
  // Whole hours print without a decimal, so 120 gives "2 h"; otherwise 50 gives 8.33 tenths,
  // rounded to 8, printed "0.8 h".
  if (std::fmod(minutes, 60) == 0) {
    std::snprintf(text, sizeof text, "%.0f h", minutes / 60);
  } else {
    // Tenths of an hour are minutes ÷ 6, rounded without the float noise of ÷ 60 × 10.
    double tenths = roundHalfUp(minutes / 6);
    std::snprintf(text, sizeof text, "%.1f h", tenths / 10);
  }
  return text;
}

WorkdayBounds defaultWorkdayBounds() { return {420, 1020, 600, {{690, 720, "Pause"}}}; }

WorkdayBounds buildWorkdayBounds(const json::value* workingHours) {
  // Absent or non-object settings give the default day; any other object is read key by key, and
  // each clock that is missing or does not read takes its own fallback.
  if (!workingHours || !workingHours->is_object()) return defaultWorkdayBounds();
  const auto& wh = workingHours->as_object();
  auto clockAt = [&](const char* period, const char* key) -> std::optional<int> {
    auto* p = wh.if_contains(period);
    if (!p || !p->is_object()) return std::nullopt;
    auto* v = p->as_object().if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    return parseClock(v->as_string());
  };
  WorkdayBounds b;
  b.breaks.clear();
  b.dayStartMin = clockAt("morning", "start").value_or(420);
  b.dayEndMin = clockAt("afternoon", "end").value_or(1020);
  // The span may come out zero or negative when the end does not follow the start; netDayCapacity
  // clamps the capacity, not the span.
  b.daySpanMin = b.dayEndMin - b.dayStartMin;
  auto morningEnd = clockAt("morning", "end"), afternoonStart = clockAt("afternoon", "start");
  // The lunch break exists only when both clocks read and the afternoon starts strictly after the
  // morning ends; 12:00 to 12:00 gives none.
  if (morningEnd && afternoonStart && *afternoonStart > *morningEnd)
    b.breaks.push_back({static_cast<double>(*morningEnd), static_cast<double>(*afternoonStart), "Pause midi"});
  if (auto* list = wh.if_contains("breaks"); list && list->is_array()) {
    for (const auto& item : list->as_array()) {
      if (!item.is_object()) continue;
      const auto& entry = item.as_object();
      auto* start = entry.if_contains("start");
      if (!start || !start->is_string()) continue;
      auto startMin = parseClock(start->as_string());
      if (!startMin) continue;
      double duration = 0;
      // A non-numeric, non-finite or negative duration counts as 0, so the break still enters the
      // list but covers nothing.
      if (auto* d = entry.if_contains("duration"); d && d->is_number()) {
        double v = d->to_number<double>();
        duration = std::isfinite(v) ? std::max(0.0, v) : 0;
      }
      std::string label = "Pause";
      if (auto* l = entry.if_contains("label"); l && l->is_string()) {
        std::string_view text = l->as_string();
        // A label made only of whitespace keeps "Pause".
        if (text.find_first_not_of(" \t\n\r\f\v") != std::string_view::npos) label = std::string(text);
      }
      b.breaks.push_back({static_cast<double>(*startMin), *startMin + duration, label});
    }
  }
  // The sort is stable, so at equal starts the lunch break stays ahead of the listed breaks, and
  // the listed breaks keep their order.
  std::stable_sort(b.breaks.begin(), b.breaks.end(),
                   [](const WorkdayBreak& x, const WorkdayBreak& y) { return x.startMin < y.startMin; });
  return b;
}

WorkdayBounds buildWorkdayBounds(const std::optional<std::string>& workingHoursJson) {
  if (!workingHoursJson) return defaultWorkdayBounds();
  boost::system::error_code ec;
  json::value v = json::parse(*workingHoursJson, ec);
  // Text that is not JSON gives the default day, like a missing value; valid JSON that is not an
  // object reaches the same default in the other overload.
  if (ec) return defaultWorkdayBounds();
  return buildWorkdayBounds(&v);
}

double breakMinutesWithin(const std::vector<WorkdayBreak>& breaks, double from, double to) {
  // Breaks are clipped to the window, sorted, then swept once while tracking the furthest end
  // already counted: 690–720 and 700–730 count 30 + 10 = 40 minutes.
  std::vector<std::pair<double, double>> clipped;
  for (const auto& b : breaks) {
    double start = std::max(b.startMin, from), end = std::min(b.endMin, to);
    if (end > start) clipped.emplace_back(start, end);
  }
  std::sort(clipped.begin(), clipped.end());
  double total = 0, coveredUntil = -std::numeric_limits<double>::infinity();
  for (const auto& [s, e] : clipped) {
    double start = std::max(s, coveredUntil);
    if (e > start) total += e - start;
    coveredUntil = std::max(coveredUntil, e);
  }
  return total;
}

double netDayCapacity(const WorkdayBounds& b) {
  return std::max(0.0, b.daySpanMin - breakMinutesWithin(b.breaks, b.dayStartMin, b.dayEndMin));
}

double addWorkingMinutes(double start, double minutes, const std::vector<WorkdayBreak>& breaks,
                         std::optional<double> cap) {
  std::vector<WorkdayBreak> ahead;
  // Breaks already over at `start` are dropped, and the rest are sorted again because callers may
  // pass any list.
  for (const auto& b : breaks)
    if (b.endMin > start) ahead.push_back(b);
  std::stable_sort(ahead.begin(), ahead.end(),
                   [](const WorkdayBreak& x, const WorkdayBreak& y) { return x.startMin < y.startMin; });
  double cursor = start, remaining = minutes;
  for (const auto& pause : ahead) {
    if (remaining <= 0) break;
    // A break that starts at or after the point where the remaining work ends cannot delay it, and
    // the breaks after it start no earlier.
    if (pause.startMin >= cursor + remaining) break;
    // The work done before the break is the gap, and a start inside a break gives a gap of 0. For
    // example, start 660 with 60 minutes and a break 690–720 gives a gap of 30, the cursor moves
    // to 720, and the work ends at 750.
    double gap = std::max(0.0, pause.startMin - cursor);
    remaining -= gap;
    // Overlapping breaks may end before the cursor already reached: never walk backwards.
    cursor = std::max(cursor, pause.endMin);
    if (remaining <= 0) break;
  }
  double end = cursor + std::max(0.0, remaining);
  return cap ? std::min(end, *cap) : end;
}

double journalEntryEnd(int startMin, double durationMinutes, const WorkdayBounds& bounds) {
  double end = addWorkingMinutes(startMin, durationMinutes, bounds.breaks, bounds.dayEndMin);
  // When the start lies past the day's end, the cap falls below the start; the max then returns
  // the start, so the entry has no length.
  return std::max(end, static_cast<double>(startMin));
}

DayStatus dayStatus(double totalMinutes, double extraMinutes, const WorkdayBounds& bounds) {
  DayStatus s;
  s.total = totalMinutes + extraMinutes;
  s.max = netDayCapacity(bounds);
  s.isOver = s.total > s.max;
  // overBy stays 0 within the maximum; with the default day, 540 + 60 minutes against 570 gives
  // 30.
  s.overBy = std::max(0.0, s.total - s.max);
  return s;
}

}  // namespace orvane::domain
