// The planning rules without the service around them: task normalisation, the cycle check,
// the default sections and occurrence dates.

#include "domain/dependency_graph.hpp"
#include "domain/recurrence_exceptions.hpp"
#include "domain/section_rules.hpp"
#include "domain/task_rules.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace orvane::domain;
namespace json = boost::json;

namespace {

// Mimics creation: fields are applied in creation mode, then normalised with completion decided by
// progress.
Task created(const json::object& body) {
  Task t;
  applyTaskFields(t, body, true);
  normaliseTask(t, Completion::ByProgress);
  return t;
}

// A three-day task with 600 minutes of effort; each case below overlays its own keys on this body.
json::object base() {
  return json::object{{"title", "Tâche"}, {"startDate", "2026-03-02"}, {"endDate", "2026-03-04"},
                      {"estimatedMinutes", 600}};
}

}  // namespace

// A progress of 100 forces done whatever status was sent, and done below 100 stays done. A
// milestone gets one day and zero minutes, even when a later end was sent. The recurring flag
// brings the daily rule, while a rule without the flag is dropped.
TEST(TaskRules, NormalisesMilestonesCompletionAndRecurrence) {
  struct Case {
    const char* what;
    json::object extra;
    std::string status, endDate;
    int64_t minutes;
    std::optional<std::string> rule;
  } cases[] = {
      {"plain", {}, "todo", "2026-03-04", 600, std::nullopt},
      {"100 % is done", {{"progress", 100}, {"status", "blocked"}}, "done", "2026-03-04", 600, std::nullopt},
      {"done below 100 % stays done", {{"progress", 40}, {"status", "done"}}, "done", "2026-03-04", 600, std::nullopt},
      {"milestone on one day without effort", {{"isMilestone", true}}, "todo", "2026-03-02", 0, std::nullopt},
      {"milestone with an earlier end", {{"isMilestone", true}, {"endDate", "2026-02-01"}}, "todo", "2026-03-02", 0,
       std::nullopt},
      {"daily gets its rule", {{"isRecurring", true}}, "todo", "2026-03-04", 600, "daily"},
      {"rule without the flag is dropped", {{"recurrenceRule", "daily"}}, "todo", "2026-03-04", 600, std::nullopt},
  };
  for (const auto& k : cases) {
    auto body = base();
    // Keys in extra replace those of the base body.
    for (const auto& [key, value] : k.extra) body[key] = value;
    Task t = created(body);
    EXPECT_EQ(t.status, k.status) << k.what;
    EXPECT_EQ(t.endDate, k.endDate) << k.what;
    EXPECT_EQ(t.estimatedMinutes, k.minutes) << k.what;
    EXPECT_EQ(t.recurrenceRule, k.rule) << k.what;
  }
}

TEST(TaskRules, ANewTaskWithoutAnEndLiesOnItsStartDay) {
  Task t = created(json::object{{"title", "Nouvelle tâche"}, {"startDate", "2026-03-05"}, {"startTime", "11:00"}});
  EXPECT_EQ(t.endDate, "2026-03-05");
  EXPECT_EQ(t.status, "todo");
  EXPECT_EQ(t.priority, "medium");
  EXPECT_EQ(t.startTime, "11:00");
}

TEST(TaskRules, AnUpdateIsCheckedAgainstTheStoredFields) {
  Task stored = created(base());
  Task t = stored;
  // In update mode only the sent fields change; the returned flags show that sectionId was not
  // sent.
  auto changes = applyTaskFields(t, json::object{{"startDate", "2026-03-10"}}, false);
  EXPECT_FALSE(changes.sectionId);
  EXPECT_THROW(normaliseTask(t, Completion::AsStored), orvane::http::HttpError);  // the stored end is now before the start

  t = stored;
  // A null sectionId clears the tie, while fields that were not sent, such as the title, keep
  // their stored values.
  applyTaskFields(t, json::object{{"order", 3}, {"sectionId", nullptr}}, false);
  normaliseTask(t, Completion::AsStored);
  EXPECT_EQ(t.order, 3);
  EXPECT_EQ(t.title, "Tâche");
  EXPECT_FALSE(t.sectionId.has_value());
}

// Only a write that sends 100 % completes a task; the progress already stored does not.
TEST(TaskRules, AnUpdateCompletesOnlyWhenItSendsFullProgress) {
  Task finished = created(json::object{{"title", "Tâche"}, {"startDate", "2026-03-02"}, {"progress", 100}});
  ASSERT_EQ(finished.status, "done");
  Task halfway = created(json::object{{"title", "Tâche"}, {"startDate", "2026-03-02"}, {"progress", 50}});
  struct Case {
    const char* what;
    const Task& stored;
    json::object body;
    std::string status;
    int64_t progress;
  } cases[] = {
      {"status alone leaves done at 100", finished, {{"status", "in_progress"}}, "in_progress", 100},
      {"a date alone keeps the status", finished, {{"startDate", "2026-03-03"}, {"endDate", "2026-03-03"}}, "done", 100},
      {"null progress is no progress sent", finished, {{"status", "todo"}, {"progress", nullptr}}, "todo", 0},
      {"100 sent with another status", finished, {{"status", "in_progress"}, {"progress", 100}}, "done", 100},
      {"100 sent alone", halfway, {{"progress", 100}}, "done", 100},
      {"done below 100 stays done", halfway, {{"status", "done"}}, "done", 50},
      {"99 sent keeps the status", halfway, {{"status", "blocked"}, {"progress", 99}}, "blocked", 99},
  };
  for (const auto& k : cases) {
    Task t = k.stored;
    auto changes = applyTaskFields(t, k.body, false);
    normaliseTask(t, changes.progress ? Completion::ByProgress : Completion::AsStored);
    EXPECT_EQ(t.status, k.status) << k.what;
    EXPECT_EQ(t.progress, k.progress) << k.what;
  }
}

TEST(TaskRules, ReadsTheMilestoneTieAsTextOrNumber) {
  Task t = created(base());
  applyTaskFields(t, json::object{{"milestoneId", "12"}}, false);
  EXPECT_EQ(t.milestoneId, 12);
  applyTaskFields(t, json::object{{"milestoneId", 7}}, false);
  EXPECT_EQ(t.milestoneId, 7);
  applyTaskFields(t, json::object{{"milestoneId", nullptr}}, false);
  EXPECT_FALSE(t.milestoneId.has_value());
  // A digit string or a positive number is accepted. Trailing letters, negatives, booleans and "0"
  // are all rejected with an HttpError.
  for (json::value bad : {json::value("12a"), json::value(-1), json::value(true), json::value("0")})
    EXPECT_THROW(applyTaskFields(t, json::object{{"milestoneId", bad}}, false), orvane::http::HttpError)
        << json::serialize(bad);
}

TEST(DependencyGraph, FindsCyclesThroughChainsAndBranches) {
  // 2 waits for 1, 3 for 2, 4 for 3, and 5 for both 1 and 4.
  std::vector<DependencyEdge> edges{{2, 1}, {3, 2}, {4, 3}, {5, 1}, {5, 4}};
  struct Case {
    int64_t task, dependsOn;
    bool cycle;
  } cases[] = {
      {1, 1, true},   // itself
      {1, 4, true},   // closes the chain
      {1, 5, true},   // through the branch
      {2, 5, true},   // 5 → 4 → 3 → 2
      {4, 1, false},  // a shortcut along the chain
      {5, 2, false},  // already reachable, no cycle
      {1, 6, false},  // an unlinked task
      {6, 5, false},
  };
  // Each edge is {task, dependsOn}. A new edge makes a cycle when dependsOn already reaches task:
  // for {1, 4}, 4 → 3 → 2 → 1 closes the loop, while for {4, 1}, 1 depends on nothing.
  for (const auto& k : cases)
    EXPECT_EQ(wouldCreateCycle(edges, k.task, k.dependsOn), k.cycle) << k.task << " → " << k.dependsOn;
}

TEST(DependencyGraph, HandlesALongChainWithoutRecursion) {
  std::vector<DependencyEdge> edges;
  // 199,999 edges form a single chain from 200000 down to 1. Adding 1 → 200000 must walk the whole
  // chain, deep enough that the walk is expected to work without recursion.
  for (int64_t i = 2; i <= 200000; ++i) edges.push_back({i, i - 1});
  // 200000 reaches 1 along the chain, so making 1 depend on 200000 closes a loop.
  EXPECT_TRUE(wouldCreateCycle(edges, 1, 200000));
  EXPECT_FALSE(wouldCreateCycle(edges, 200000, 1));
}

TEST(SectionRules, DefaultSectionsUseOnlyPhasesOfTheirMethodology) {
  const std::vector<std::string> names{"Analyse", "Conception", "Réalisation", "Tests", "Documentation",
                                       "Présentation"};
  for (const char* m : {"hermes", "iperka"}) {
    // Both methodologies give the same six names; each section's phase must be a valid phase key.
    auto sections = defaultSections(m);
    ASSERT_EQ(sections.size(), names.size()) << m;
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(sections[i].name, names[i]);
      EXPECT_TRUE(isPhaseKey(sections[i].phase)) << sections[i].phase;
    }
  }
  EXPECT_EQ(defaultSections("iperka")[0].phase, "informer");
  // An unknown methodology still gets default sections, whose first phase is "initialisation".
  EXPECT_EQ(defaultSections("autre")[0].phase, "initialisation");
  // "tests" is a section name, not a phase key, and the empty string is rejected too.
  EXPECT_FALSE(isPhaseKey("tests"));
  EXPECT_FALSE(isPhaseKey(""));
}

TEST(RecurrenceRules, OccurrenceDatesAreWorkingDaysInsideTheTask) {
  // Day numbers 0 and 6 are Sunday and Saturday, as the Saturday and Sunday cases below show.
  std::vector<int> weekend{0, 6};
  struct Case {
    const char* date;
    bool occurrence;
  } cases[] = {
      {"2026-03-02", true},   // first day (Monday)
      {"2026-03-13", true},   // last day (Friday)
      {"2026-03-07", false},  // Saturday
      {"2026-03-29", false},  // outside, a Sunday with the clock change
      {"2026-03-01", false},  // before
      {"2026-03-16", false},  // after
  };
  for (const auto& k : cases)
    EXPECT_EQ(isOccurrenceDate("2026-03-02", "2026-03-13", weekend, k.date), k.occurrence) << k.date;
  // With no non-working days given, a Saturday inside the range counts as an occurrence.
  EXPECT_TRUE(isOccurrenceDate("2026-03-02", "2026-03-13", {}, "2026-03-07"));
}
