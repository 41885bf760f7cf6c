// The rules of a whole-planning import on typed values: element-naming refusals, index checks,
// collapsed links, the last exception of a day, cycles, section order and name matching.

#include "domain/dependency_graph.hpp"
#include "domain/gantt_import.hpp"
#include "domain/rule_error.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace orvane::domain;

namespace {

// Every task runs from 3 to 14 March 2025. The section index defaults to the first section, and
// daily marks the task as recurring.
ImportTask task(const std::string& title, std::optional<int64_t> section = 0, bool daily = false) {
  ImportTask t;
  t.task.title = title;
  t.task.startDate = "2025-03-03";
  t.task.endDate = "2025-03-14";
  t.task.isRecurring = daily;
  t.sectionIndex = section;
  return t;
}

// taskIndex is the task's zero-based position in the import's tasks.
ImportException exceptionOn(int64_t taskIndex, const std::string& date, const std::string& type = "skip") {
  ImportException x;
  x.taskIndex = taskIndex;
  x.exception.date = date;
  x.exception.type = type;
  return x;
}

// Two sections, three tasks (the third daily), one milestone.
PlanningImport sample() {
  PlanningImport im;
  im.sections = {{"Analyse", "initialisation", 0}, {"Réalisation", std::nullopt, 1}};
  // "Journal", at index 2, is the sample's only daily task and has no section; the exception cases
  // rely on it.
  im.tasks = {task("Lire"), task("Rédiger", 1), task("Journal", std::nullopt, true)};
  Milestone m;
  m.name = "Remise";
  m.date = "2025-03-20";
  m.color = "#f59e0b";
  im.milestones = {m};
  return im;
}

// The refusal's text and whether it is a conflict; "" when accepted.
std::pair<std::string, bool> refusal(PlanningImport im) {
  try {
    checkImport(im);
    return {"", false};
  } catch (const RuleError& e) {
    // conflict() separates cycle refusals from the other refusals in these cases.
    return {e.what(), e.conflict()};
  }
}

}  // namespace

// checkImport throws for the first fault it meets, and messages number elements from 1. A section
// index of 2 reads "n° 3", -1 reads "n° 0", and INT64_MAX reads 9223372036854775808, one past the
// largest int64_t, so that +1 does not overflow. In the two-exception case the first exception, on
// daily task 2, passes, and the second, on task 0, is reported as "Exception 2". The last case has
// a cycle in its first two links, yet the bad index in the third link is reported, so index checks
// run before the cycle search.
TEST(GanttImportRules, RefusesTheFirstFaultNamingItsElement) {
  struct Case {
    const char* what;
    std::function<void(PlanningImport&)> change;
    std::string message;
    // Only the two cycle cases set this; every other refusal is expected not to be a conflict.
    bool conflict = false;
  } cases[] = {
      {"no section", [](auto& im) { im.sections.clear(); }, "L'import doit contenir au moins une section."},
      {"blank section name", [](auto& im) { im.sections[1].name = ""; },
       "Section 2 : le nom de la section est requis."},
      {"section name of 201 characters", [](auto& im) { im.sections[0].name = std::string(201, 'x'); },
       "Section 1 « " + std::string(201, 'x') + " » : le nom de la section est trop long (200 caractères au plus)."},
      {"unknown phase", [](auto& im) { im.sections[0].phase = "phase9"; },
       "Section 1 « Analyse » : phase inconnue pour cette section."},
      {"section index past the end", [](auto& im) { im.tasks[1].sectionIndex = 2; },
       "Tâche 2 « Rédiger » : la section n° 3 n'existe pas dans l'import."},
      {"negative section index", [](auto& im) { im.tasks[0].sectionIndex = -1; },
       "Tâche 1 « Lire » : la section n° 0 n'existe pas dans l'import."},
      {"milestone index past the end", [](auto& im) { im.tasks[0].milestoneIndex = 1; },
       "Tâche 1 « Lire » : le jalon n° 2 n'existe pas dans l'import."},
      {"largest index", [](auto& im) { im.tasks[0].milestoneIndex = INT64_MAX; },
       "Tâche 1 « Lire » : le jalon n° 9223372036854775808 n'existe pas dans l'import."},
      {"link to a missing task", [](auto& im) { im.dependencies = {{0, 1}, {1, 3}}; },
       "Dépendance 2 : la tâche n° 4 n'existe pas dans l'import."},
      {"self link", [](auto& im) { im.dependencies = {{1, 1}}; },
       "Dépendance 1 : une tâche ne peut pas dépendre d'elle-même."},
      {"exception of a missing task", [](auto& im) { im.recurrenceExceptions = {exceptionOn(7, "2025-03-04")}; },
       "Exception 1 : la tâche n° 8 n'existe pas dans l'import."},
      {"exception of a task that is not daily",
       [](auto& im) { im.recurrenceExceptions = {exceptionOn(2, "2025-03-04"), exceptionOn(0, "2025-03-04")}; },
       "Exception 2 : cette tâche n'est pas une tâche quotidienne."},
      {"two-task cycle", [](auto& im) { im.dependencies = {{0, 1}, {1, 0}}; },
       "Les dépendances importées forment un cycle.", true},
      {"three-task cycle", [](auto& im) { im.dependencies = {{0, 1}, {1, 2}, {2, 0}}; },
       "Les dépendances importées forment un cycle.", true},
      {"an index fault wins over a cycle", [](auto& im) { im.dependencies = {{0, 1}, {1, 0}, {0, 9}}; },
       "Dépendance 3 : la tâche n° 10 n'existe pas dans l'import."},
  };
  for (const auto& c : cases) {
    auto im = sample();
    c.change(im);
    auto [message, conflict] = refusal(im);
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_EQ(conflict, c.conflict) << c.what;
  }
}

// After the push there are four tasks: 1 and 2 depend on 0, and 3 depends on both 1 and 0. Two
// paths to 0 make a diamond, not a cycle.
TEST(GanttImportRules, AcceptsAChainAndADiamond) {
  auto im = sample();
  im.tasks.push_back(task("Tester", 1));
  im.dependencies = {{1, 0}, {3, 1}, {3, 0}, {2, 0}};
  EXPECT_EQ(refusal(im).first, "");
}

// 200 "é" are 400 bytes and pass; one plain "e" more makes 201 characters and is refused.
TEST(GanttImportRules, SectionNamesCountCharactersNotBytes) {
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "é";
  auto im = sample();
  im.sections[0].name = accented;  // 400 bytes, 200 characters
  EXPECT_EQ(refusal(im).first, "");
  im.sections[0].name = accented + "e";
  EXPECT_NE(refusal(im).first, "");
}

// checkImport edits the import in place. {1,0},{2,0},{1,0},{2,0} collapse to {1,0},{2,0}, with
// each link kept at its first position.
TEST(GanttImportRules, CollapsesRepeatedLinksKeepingTheFirst) {
  auto im = sample();
  im.dependencies = {{1, 0}, {2, 0}, {1, 0}, {2, 0}, {0, 2}};
  // 0 → 2 with 2 → 0 is a cycle; without it the repeats are just kept once.
  im.dependencies.pop_back();
  checkImport(im);
  ASSERT_EQ(im.dependencies.size(), 2u);
  EXPECT_EQ(im.dependencies[0].taskIndex, 1);
  EXPECT_EQ(im.dependencies[1].taskIndex, 2);
}

// For each task and date only the last exception survives, and it stays at its own position. Here
// the first (2, 4 March, skip) is dropped in favour of the override at index 3. Task 3 is a second
// daily task, so its 4 March skip is separate. Five exceptions leave four, and the override keeps
// its title.
TEST(GanttImportRules, TheLastExceptionOfATaskAndDayWins) {
  auto im = sample();
  im.tasks.push_back(task("Veille", 0, true));
  im.recurrenceExceptions = {exceptionOn(2, "2025-03-04", "skip"), exceptionOn(2, "2025-03-05", "skip"),
                             exceptionOn(3, "2025-03-04", "skip"), exceptionOn(2, "2025-03-04", "override")};
  im.recurrenceExceptions[3].exception.title = "Journal court";
  // A date that is no longer an occurrence (after the task's end) still comes back.
  im.recurrenceExceptions.push_back(exceptionOn(2, "2025-04-30"));
  checkImport(im);
  ASSERT_EQ(im.recurrenceExceptions.size(), 4u);
  std::vector<std::string> kept;
  for (const auto& x : im.recurrenceExceptions)
    kept.push_back(std::to_string(x.taskIndex) + " " + x.exception.date + " " + x.exception.type);
  EXPECT_EQ(kept, (std::vector<std::string>{"2 2025-03-05 skip", "3 2025-03-04 skip", "2 2025-03-04 override",
                                             "2 2025-04-30 skip"}));
  EXPECT_EQ(im.recurrenceExceptions[2].exception.title, "Journal court");
}

// The result lists section positions sorted by their order value, with ties kept as given: Z (-1)
// is at 4, A (1) at 1, B1 and B2 (3) at 2 and 3, and C (5) at 0.
TEST(GanttImportRules, SectionsAreStoredByTheirOrderTiesAsTheyCame) {
  std::vector<ImportSection> sections = {{"C", {}, 5}, {"A", {}, 1}, {"B1", {}, 3}, {"B2", {}, 3}, {"Z", {}, -1}};
  EXPECT_EQ(sectionStorageOrder(sections), (std::vector<size_t>{4, 1, 2, 3, 0}));
}

// Names match after case folding across Latin letters with accents, Polish, Greek and Cyrillic
// letters. Accents are not removed, so "Realisation" and "Réalisation" differ.
TEST(GanttImportRules, SectionNamesMatchIgnoringCaseOfAccentedLettersToo) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"RÉALISATION", "Réalisation", true},
      {"ÉTUDE PRÉALABLE", "étude préalable", true},
      {"CLÔTURE", "clôture", true},
      {"ÇA MARCHE", "ça marche", true},
      {"ŒUVRE", "œuvre", true},
      {"ŸVES", "ÿves", true},
      {"ŁÓDŹ", "łódź", true},
      {"ΑΝΑΛΥΣΗ", "αναλυση", true},
      {"АНАЛИЗ", "анализ", true},
      {"Analyse", "analyse", true},
      {"Realisation", "Réalisation", false},  // case only: an accent still differs
      {"Analyse", "Analyses", false},
      {"Test", "Tést", false},
      {"MÜLLER×2", "müller×2", true},  // the multiplication sign has no lower case
  };
  for (const auto& c : cases) EXPECT_EQ(sameSectionName(c.a, c.b), c.same) << c.a << " / " << c.b;
  // Malformed UTF-8 is carried through, not dropped or merged with its neighbours.
  EXPECT_EQ(foldCase("A\xff" "B\xc3"), "a\xff" "b\xc3");
}

TEST(GanttImportRules, ElementLabelsAndErrors) {
  // Positions are zero-based, so 11 prints as 12. The name is added inside « » only when one is
  // given.
  EXPECT_EQ(elementLabel("Tâche", 11, "Rédiger"), "Tâche 12 « Rédiger »");
  EXPECT_EQ(elementLabel("Dépendance", 0), "Dépendance 1");
  // The label and message are joined with " : ", and the message's first letter is lowered, "É" to
  // "é" included.
  EXPECT_EQ(elementError("Tâche 12 « Rédiger »", "La date de fin doit être après la date de début."),
            "Tâche 12 « Rédiger » : la date de fin doit être après la date de début.");
  EXPECT_EQ(elementError("Jalon 1", "Échec."), "Jalon 1 : échec.");
}

// In "cycle beside a tree", 4 → 6 → 5 → 4 forms a loop apart from the tree rooted at 1, and it is
// still found.
TEST(DependencyGraph, HasCycleOnWholeSets) {
  struct Case {
    const char* what;
    std::vector<DependencyEdge> edges;
    bool cycle;
  } cases[] = {
      {"none", {}, false},
      {"chain", {{2, 1}, {3, 2}, {4, 3}}, false},
      {"diamond", {{2, 1}, {3, 1}, {4, 2}, {4, 3}}, false},
      {"self", {{1, 1}}, true},
      {"pair", {{1, 2}, {2, 1}}, true},
      {"cycle beside a tree", {{2, 1}, {3, 1}, {5, 4}, {6, 5}, {4, 6}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(hasCycle(c.edges), c.cycle) << c.what;
  // A long chain closed at its end: found without deep recursion.
  std::vector<DependencyEdge> chain;
  // 99,999 links, each task depending on the one before; the link pushed after them closes the
  // loop back to task 1.
  for (int64_t i = 1; i < 100000; ++i) chain.push_back({i + 1, i});
  EXPECT_FALSE(hasCycle(chain));
  chain.push_back({1, 100000});
  EXPECT_TRUE(hasCycle(chain));
}

// Each case changes one value of a valid override on 4 March 2025. 2025 is not a leap year, so 29
// February is refused. Minutes must lie between 0 and 1440, the status must be one of four values,
// and progress must lie between 0 and 100.
TEST(RecurrenceExceptionRules, ChecksEachValueAndEmptiesASkip) {
  auto override = [](std::function<void(RecurrenceException&)> change) {
    RecurrenceException e;
    e.date = "2025-03-04";
    e.type = "override";
    change(e);
    return e;
  };
  struct Case {
    const char* what;
    RecurrenceException e;
    std::string message;
  } cases[] = {
      {"complete override", override([](auto& e) { e.title = "Court"; e.startTime = "07:05"; e.progress = 100; }), ""},
      {"no date", override([](auto& e) { e.date = ""; }), "La date est requise."},
      {"impossible date", override([](auto& e) { e.date = "2025-02-29"; }),
       "La date n'est pas une date valide (aaaa-mm-jj)."},
      {"unknown type", override([](auto& e) { e.type = "move"; }), "Le type doit être « skip » ou « override »."},
      {"clock without two-digit hour", override([](auto& e) { e.startTime = "7:30"; }),
       "L'heure de début doit être au format HH:mm."},
      {"more than a day", override([](auto& e) { e.estimatedMinutes = 1441; }),
       "La durée d'une occurrence doit être comprise entre 0 et 1440 minutes."},
      {"negative minutes", override([](auto& e) { e.estimatedMinutes = -1; }),
       "La durée d'une occurrence doit être comprise entre 0 et 1440 minutes."},
      {"unknown status", override([](auto& e) { e.status = "late"; }),
       "Statut inconnu : choisissez « todo », « in_progress », « blocked » ou « done »."},
      {"progress above 100", override([](auto& e) { e.progress = 101; }),
       "L'avancement doit être un nombre entier entre 0 et 100."},
  };
  for (auto& c : cases) {
    // Stays empty when the check passes, which matches the cases expected to be accepted.
    std::string message;
    try {
      checkRecurrenceException(c.e);
    } catch (const RuleError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message) << c.what;
  }
  // A skip with an override title and an out-of-range progress passes the check, and both fields
  // come back empty.
  auto skip = override([](auto& e) { e.type = "skip"; e.title = "x"; e.progress = 500; });
  checkRecurrenceException(skip);
  EXPECT_FALSE(skip.title || skip.progress) << "a skip keeps no override field";
}
