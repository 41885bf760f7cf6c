// The working-day rules against the table of cases the web UI's tests read too: both sides
// must give the same bounds, capacities, ends and texts.

#include "domain/workday.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace orvane::domain;
namespace json = boost::json;

namespace {

// Reads and parses the shared case file once, on the first call. The lambda returns a copy of the
// parsed object, so the static table outlives the temporary that parse gives back. The folder
// comes from ORVANE_TEST_DATA_DIR.
const json::object& cases() {
  static const json::object table = [] {
    std::ifstream in(std::string(ORVANE_TEST_DATA_DIR) + "/workday-cases.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str()).as_object();
  }();
  return table;
}

const json::array& casesOf(const char* rule) {
  const auto& list = cases().at(rule).as_array();
  // A rule with no cases would let its loop pass without checking anything, so an empty list fails
  // here, tagged with the rule's name. A rule missing from the table throws from at() instead.
  EXPECT_FALSE(list.empty()) << rule;
  return list;
}

// A case's working hours: a fixture's name, null, or an object.
WorkdayBounds boundsOf(const json::value& workingHours) {
  // A string names a fixture kept in the table's own workingHours object, so several cases can
  // share one set of hours.
  if (workingHours.is_string()) return buildWorkdayBounds(&cases().at("workingHours").as_object().at(workingHours.as_string()));
  // Null reaches buildWorkdayBounds as a null pointer; an object is passed as it is.
  return buildWorkdayBounds(workingHours.is_null() ? nullptr : &workingHours);
}

double number(const json::value& v) { return v.to_number<double>(); }

}  // namespace

TEST(Workday, ClockAndHoursTexts) {
  // Each parseClock case is a pair [text, minutes]; a null second item means the text must be
  // rejected.
  for (const auto& c : casesOf("parseClock")) {
    const auto& pair = c.as_array();
    auto got = parseClock(pair[0].as_string());
    if (pair[1].is_null()) EXPECT_FALSE(got.has_value()) << pair[0];
    else EXPECT_EQ(got, std::optional<int>(static_cast<int>(pair[1].as_int64()))) << pair[0];
  }
  for (const auto& c : casesOf("formatClock"))
    EXPECT_EQ(formatClock(number(c.as_array()[0])), c.as_array()[1].as_string()) << c;
  for (const auto& c : casesOf("formatHours"))
    EXPECT_EQ(formatHours(number(c.as_array()[0])), c.as_array()[1].as_string()) << c;
}

TEST(Workday, BoundsFromTheSettings) {
  for (const auto& c : casesOf("buildWorkdayBounds")) {
    const auto& k = c.as_object();
    // Names the case in every failure reported during this iteration.
    SCOPED_TRACE(std::string(k.at("name").as_string()));
    auto b = boundsOf(k.at("workingHours"));
    const auto& e = k.at("expected").as_object();
    EXPECT_EQ(b.dayStartMin, number(e.at("dayStartMin")));
    EXPECT_EQ(b.dayEndMin, number(e.at("dayEndMin")));
    EXPECT_EQ(b.daySpanMin, number(e.at("daySpanMin")));
    const auto& breaks = e.at("breaks").as_array();
    // ASSERT ends this case when the counts differ, so the indexed loop below never reads past
    // b.breaks.
    ASSERT_EQ(b.breaks.size(), breaks.size());
    for (size_t i = 0; i < breaks.size(); ++i) {
      EXPECT_EQ(b.breaks[i].startMin, number(breaks[i].at("startMin")));
      EXPECT_EQ(b.breaks[i].endMin, number(breaks[i].at("endMin")));
      EXPECT_EQ(b.breaks[i].label, breaks[i].at("label").as_string());
    }
  }
  // The stored text of the settings reads the same way; unreadable text is the default day.
  EXPECT_EQ(netDayCapacity(buildWorkdayBounds(std::optional<std::string>(
                R"({"morning":{"start":"08:00","end":"12:00"},"afternoon":{"start":"13:00","end":"17:00"},"breaks":[]})"))),
            480);
  // Text that does not parse gives the same capacity as no stored text at all.
  EXPECT_EQ(netDayCapacity(buildWorkdayBounds(std::optional<std::string>("pas du JSON"))), 570);
  EXPECT_EQ(netDayCapacity(buildWorkdayBounds(std::optional<std::string>())), 570);
}

TEST(Workday, CapacityEndsAndDayStatus) {
  for (const auto& c : casesOf("netDayCapacity")) {
    const auto& k = c.as_object();
    EXPECT_EQ(netDayCapacity(boundsOf(k.at("workingHours"))), number(k.at("expected"))) << k.at("name");
  }
  for (const auto& c : casesOf("addWorkingMinutes")) {
    const auto& k = c.as_object();
    auto b = boundsOf(k.at("workingHours"));
    std::optional<double> cap;
    // Only cases with capAtDayEnd pass the day's end as the cap; the rest pass nullopt.
    if (k.at("capAtDayEnd").as_bool()) cap = b.dayEndMin;
    EXPECT_EQ(addWorkingMinutes(number(k.at("start")), number(k.at("minutes")), b.breaks, cap), number(k.at("expected")))
        << k.at("name");
  }
  for (const auto& c : casesOf("journalEntryEnd")) {
    const auto& k = c.as_object();
    auto b = boundsOf(k.at("workingHours"));
    auto start = parseClock(k.at("startTime").as_string());
    // ASSERT keeps *start from being read when the case's start time does not parse.
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(formatClock(journalEntryEnd(*start, number(k.at("durationMinutes")), b)), k.at("expected").as_string())
        << k.at("name");
  }
  for (const auto& c : casesOf("dayStatus")) {
    const auto& k = c.as_object();
    double total = 0;
    // dayStatus takes only the summed minutes, so the case's durations are added up first.
    for (const auto& d : k.at("durations").as_array()) total += number(d);
    auto s = dayStatus(total, number(k.at("extra")), boundsOf(k.at("workingHours")));
    const auto& e = k.at("expected").as_object();
    EXPECT_EQ(s.total, number(e.at("total"))) << k.at("name");
    EXPECT_EQ(s.max, number(e.at("max"))) << k.at("name");
    EXPECT_EQ(s.isOver, e.at("isOver").as_bool()) << k.at("name");
    EXPECT_EQ(s.overBy, number(e.at("overBy"))) << k.at("name");
  }
}

TEST(Workday, RoundingSendsHalvesUpward) {
  EXPECT_EQ(roundHalfUp(2.5), 3);
  // Halves go toward positive infinity: -2.5 becomes -2, not -3.
  EXPECT_EQ(roundHalfUp(-2.5), -2);
  EXPECT_EQ(roundHalfUp(2.675 * 60), 161);  // 160.49999999999997 in binary
  // A small negative value must round to plain zero, not to negative zero.
  EXPECT_FALSE(std::signbit(roundHalfUp(-0.4)));
}
