/*
 * Turns journal entries into the rows of the journal report. The entries are sorted, then split
 * into days wherever the date changes, and each entry's row is built. A second pass totals each
 * day from the same sorted vector and sets its status against the working-day maximum, then adds
 * up the counts.
 */
#include "domain/journal_report.hpp"

#include "domain/dates.hpp"
#include "domain/section_rules.hpp"

#include <algorithm>

namespace orvane::domain {

JournalReport buildJournalReport(std::vector<JournalEntry> entries, const WorkdayBounds& bounds) {
  // A stable sort by date, then start time with entries that have none first, then id. The second
  // pass below relies on this order.
  std::stable_sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.startTime.has_value() != b.startTime.has_value()) return !a.startTime.has_value();
    if (a.startTime != b.startTime) return *a.startTime < *b.startTime;
    return a.id < b.id;
  });

  JournalReport report;
  double allMinutes = 0;
  for (const auto& e : entries) {
    if (report.days.empty() || report.days.back().date != e.date)
      report.days.push_back({e.date, isDate(e.date) ? frenchLongDate(e.date) : e.date, {}, false, {}});
    JournalReportEntry out;
    if (e.startTime) {
      // A start time that does not parse leaves timeRange empty.
      if (auto start = parseClock(*e.startTime))
        out.timeRange = formatClock(*start) + " – " + formatClock(journalEntryEnd(*start, e.durationMinutes, bounds));
    }
    out.duration = formatHours(static_cast<double>(e.durationMinutes));
    if (e.phase) out.phase = phaseLabel(*e.phase);
    out.visa = e.visaChecked;
    if (e.visaChecked) out.visaDate = e.visaDate;
    out.summary = e.content;
    const std::pair<const char*, const std::optional<std::string>*> notes[] = {
        {"Points de vigilance", &e.difficulties}, {"Problèmes rencontrés", &e.problems},
        {"Solutions apportées", &e.solutions},    {"Prochaines étapes", &e.nextSteps},
        {"Aide reçue", &e.helpReceived}};
    for (const auto& [label, text] : notes)
      if (*text && !(*text)->empty()) out.notes.emplace_back(label, **text);
    report.days.back().entries.push_back(std::move(out));
    allMinutes += static_cast<double>(e.durationMinutes);
  }

  // Each day against the maximum, once its entries are known.
  size_t next = 0;
  for (auto& day : report.days) {
    double minutes = 0;
    // Days were cut from consecutive runs of the sorted entries, so each day's entries are the
    // next day.entries.size() items; with days of 2 and 3 entries it reads entries[0..1], then
    // [2..4].
    for (size_t i = 0; i < day.entries.size(); ++i) minutes += static_cast<double>(entries[next + i].durationMinutes);
    next += day.entries.size();
    auto status = dayStatus(minutes, 0, bounds);
    day.over = status.isOver;
    day.total = formatHours(status.total) + " / " + formatHours(status.max);
    if (status.isOver) {
      day.total += " (+" + formatHours(status.overBy) + ")";
      ++report.daysOver;
    }
  }
  report.entryCount = static_cast<int64_t>(entries.size());
  report.totalHours = formatHours(allMinutes);
  return report;
}

}  // namespace orvane::domain
