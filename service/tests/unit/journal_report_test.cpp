// What the journal's PDF shows, before drawing: order, days against the working day, each
// entry's start–end and texts, totals.

#include "domain/journal_report.hpp"

#include <gtest/gtest.h>

using namespace orvane::domain;

namespace {

// Builds an entry from only the fields every test needs; phase, visa and the three note texts keep
// their defaults unless a test sets them afterwards.
JournalEntry entry(int64_t id, const char* date, std::optional<std::string> start, int64_t minutes,
                   const char* content) {
  JournalEntry e;
  e.id = id;
  e.date = date;
  e.startTime = std::move(start);
  e.durationMinutes = minutes;
  e.content = content;
  return e;
}

// The wizard's day: 07:30–11:50 and 12:45–17:00, breaks of 20 min at 10:00 and 15 min at 14:30.
WorkdayBounds wizardDay() {
  // The hours are given as JSON text in an optional. Worked total: 07:30–11:50 is 260 min and
  // 12:45–17:00 is 255 min, so 515 min; the breaks take 35 min, which leaves 480 min, the "8 h"
  // the next test expects as the day's maximum.
  return buildWorkdayBounds(std::optional<std::string>(
      R"({"morning":{"start":"07:30","end":"11:50"},"afternoon":{"start":"12:45","end":"17:00"},)"
      R"("breaks":[{"start":"10:00","duration":20,"label":"Pause matin"},{"start":"14:30","duration":15,"label":"Pause après-midi"}]})"));
}

}  // namespace

// The two 08:00 entries on Tuesday are expected as 3 then 6, which is both their input order and
// their id order. The entry without a start time comes before both of them.
TEST(JournalReport, DaysOldestFirstEntriesByStartWithoutStartFirst) {
  std::vector<JournalEntry> entries = {
      entry(5, "2026-03-03", "13:00", 60, "Mardi après-midi"), entry(4, "2026-03-03", std::nullopt, 30, "Mardi sans heure"),
      entry(3, "2026-03-03", "08:00", 90, "Mardi matin"),      entry(2, "2026-03-02", "08:00", 180, "Lundi matin"),
      entry(6, "2026-03-03", "08:00", 15, "Mardi matin, plus tard"),
  };
  auto report = buildJournalReport(entries, wizardDay());
  ASSERT_EQ(report.days.size(), 2u);
  EXPECT_EQ(report.days[0].heading, "lundi 2 mars 2026");
  EXPECT_EQ(report.days[1].heading, "mardi 3 mars 2026");
  std::vector<std::string> tuesday;
  // Collects Tuesday's summaries in the order the report lists them, so one comparison checks the
  // whole order.
  for (const auto& e : report.days[1].entries) tuesday.push_back(e.summary);
  EXPECT_EQ(tuesday, (std::vector<std::string>{"Mardi sans heure", "Mardi matin", "Mardi matin, plus tard",
                                               "Mardi après-midi"}));
  // 08:00 plus 180 min of work: 120 min until the 10:00 break, then 20 min of break, then the last
  // 60 min from 10:20, which ends at 11:20.
  EXPECT_EQ(report.days[0].entries[0].timeRange, "08:00 – 11:20");  // over the morning break
  EXPECT_EQ(report.days[0].entries[0].duration, "3 h");
  // Without a start time the range stays empty but the duration is still shown: 30 min is "0.5 h".
  EXPECT_EQ(report.days[1].entries[0].timeRange, "");
  EXPECT_EQ(report.days[1].entries[0].duration, "0.5 h");
  EXPECT_EQ(report.entryCount, 5);
  // 60 + 30 + 90 + 180 + 15 = 375 minutes, counted over all five entries of both days.
  EXPECT_EQ(report.totalHours, "6.3 h");  // 375 minutes: 6.25 h, the half goes up
}

// Each day's total is compared with the 480-minute day. Equal is not over, so only the strictly
// longer days count in daysOver.
TEST(JournalReport, EachDayAgainstTheMaximumOfAWorkingDay) {
  std::vector<JournalEntry> entries = {
      entry(1, "2026-03-02", "08:00", 120, "Deux heures"), entry(2, "2026-03-02", "10:20", 360, "Six heures"),
      entry(3, "2026-03-03", "08:00", 180, "Trois heures"), entry(4, "2026-03-03", "11:20", 360, "Six heures encore"),
      entry(5, "2026-03-04", "07:30", 1440, "Un chronomètre oublié"),
  };
  auto report = buildJournalReport(entries, wizardDay());
  ASSERT_EQ(report.days.size(), 3u);
  // Monday: 120 + 360 = 480 min, exactly the maximum, so no "(+…)" suffix is added and over stays
  // false.
  EXPECT_EQ(report.days[0].total, "8 h / 8 h");
  EXPECT_FALSE(report.days[0].over);
  // Tuesday: 180 + 360 = 540 min, 60 min above the 480-minute day, shown as "(+1 h)".
  EXPECT_EQ(report.days[1].total, "9 h / 8 h (+1 h)");
  EXPECT_TRUE(report.days[1].over);
  // Wednesday: a single 1440-minute entry is 24 h, which is 16 h above the day. The total is shown
  // in full even though its range is capped.
  EXPECT_EQ(report.days[2].total, "24 h / 8 h (+16 h)");
  EXPECT_EQ(report.days[2].entries[0].timeRange, "07:30 – 17:00") << "capped at the day's end";
  EXPECT_EQ(report.daysOver, 2);
  // Without working hours: the default day of 9.5 h.
  auto defaults = buildJournalReport({entry(1, "2026-03-02", "11:00", 60, "Autour de la pause")},
                                     buildWorkdayBounds(std::optional<std::string>()));
  // An empty optional gives a default day of 9.5 h, which is 570 minutes.
  EXPECT_EQ(defaults.days[0].total, "1 h / 9.5 h");
  // 60 minutes of work starting at 11:00 end at 12:30, so the default day places 30 minutes of
  // non-working time inside that span.
  EXPECT_EQ(defaults.days[0].entries[0].timeRange, "11:00 – 12:30");
}

TEST(JournalReport, PhaseVisaAndOnlyTheTextsThatWereWritten) {
  // The summary holds markup-like characters that must come back unchanged, with nothing escaped
  // or stripped.
  auto e = entry(1, "2026-03-02", "08:00", 45, "Résumé <b>&</b> du jour");
  e.phase = "realisation";
  e.visaChecked = true;
  e.visaDate = "2026-03-06";
  e.difficulties = "Accès au serveur";
  e.solutions = "Ticket ouvert";
  e.helpReceived = "Formateur";
  auto other = entry(2, "2026-03-02", "09:00", 30, "Sans rien de plus");
  other.phase = "evaluer";
  other.visaChecked = true;
  auto report = buildJournalReport({e, other}, wizardDay());
  const auto& first = report.days[0].entries[0];
  // The stored phase key "realisation" is turned into its accented label.
  EXPECT_EQ(first.phase, "Réalisation");
  EXPECT_TRUE(first.visa);
  EXPECT_EQ(first.visaDate, std::optional<std::string>("2026-03-06"));
  EXPECT_EQ(first.summary, "Résumé <b>&</b> du jour");
  using Note = std::pair<std::string, std::string>;
  // Notes appear only for texts that were set. Each note pairs a label with its text, in the order
  // difficulties, solutions, help received.
  EXPECT_EQ(first.notes, (std::vector<Note>{{"Points de vigilance", "Accès au serveur"},
                                            {"Solutions apportées", "Ticket ouvert"},
                                            {"Aide reçue", "Formateur"}}));
  const auto& second = report.days[0].entries[1];
  EXPECT_EQ(second.phase, "Évaluer");
  EXPECT_TRUE(second.visa);
  // A checked visa without a date keeps the flag but has no date.
  EXPECT_FALSE(second.visaDate.has_value());
  EXPECT_TRUE(second.notes.empty());
}
