// The official checklist's dates and the rules of an item's changes, without the service.

#include "domain/checklist.hpp"
#include "domain/rule_error.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace orvane::domain;

TEST(ChecklistRules, OfficialListInOrderWithUniqueKeys) {
  auto items = officialChecklist("2026-03-02", "2026-03-27", {0, 6});
  std::vector<std::string> labels;
  std::set<std::string> keys;
  for (size_t i = 0; i < items.size(); ++i) {
    labels.push_back(items[i].label);
    // ASSERT rather than EXPECT, because the next line dereferences the key and must not run when
    // it is absent.
    ASSERT_TRUE(items[i].key.has_value());
    keys.insert(*items[i].key);
    // order is a 64-bit integer, so the loop index is cast to compare it with the item's position.
    EXPECT_EQ(items[i].order, static_cast<int64_t>(i));
    EXPECT_EQ(items[i].status, "todo");
    EXPECT_FALSE(items[i].isDone);
    EXPECT_FALSE(items[i].actualDate.has_value());
    // The description is dereferenced just below, so a missing one stops the test here.
    ASSERT_TRUE(items[i].description.has_value());
    EXPECT_EQ(items[i].description->back(), '.');
  }
  // The whole vector is compared, so both the seven labels and their order are fixed.
  EXPECT_EQ(labels, (std::vector<std::string>{"Cahier des charges signé", "Planification initiale",
                                               "Journal de travail", "Rapport de projet (dossier)", "Résumé du TPI",
                                               "Code source / réalisation", "Présentation"}));
  // The set drops repeats, so its size equals the item count only when no two items share a key.
  EXPECT_EQ(keys.size(), items.size());
}

// Items 0 and 1 are planned on the window's first working day and items 2 to 6 on its last.
// Weekday numbers start with Sunday as 0. From Sunday 1 to Saturday 28 March with 0 and 6
// excluded, the first day moves forward to Monday 2 and the last moves back to Friday 27. With 1
// and 5 excluded, Monday 2 becomes Tuesday 3 and Friday 27 becomes Thursday 26. When no day in the
// window is a working day, the window's own start and end are kept.
TEST(ChecklistRules, PlannedOnTheWindowsFirstAndLastWorkingDays) {
  struct Case {
    const char* what;
    std::string start, end;
    std::vector<int> excluded;
    std::string first, last;
  } cases[] = {
      {"Monday to Friday", "2026-03-02", "2026-03-27", {0, 6}, "2026-03-02", "2026-03-27"},
      {"Sunday to Saturday", "2026-03-01", "2026-03-28", {0, 6}, "2026-03-02", "2026-03-27"},
      {"Mondays and Fridays off", "2026-03-02", "2026-03-27", {1, 5}, "2026-03-03", "2026-03-26"},
      {"weekend worked", "2026-03-01", "2026-03-28", {}, "2026-03-01", "2026-03-28"},
      {"one day", "2026-03-04", "2026-03-04", {0, 6}, "2026-03-04", "2026-03-04"},
      {"weekend only", "2026-03-07", "2026-03-08", {0, 6}, "2026-03-07", "2026-03-08"},
      {"every day excluded", "2026-03-02", "2026-03-27", {0, 1, 2, 3, 4, 5, 6}, "2026-03-02", "2026-03-27"},
  };
  for (const auto& k : cases) {
    auto items = officialChecklist(k.start, k.end, k.excluded);
    // Checked before indexing, because the i < 2 split below assumes all seven items.
    ASSERT_EQ(items.size(), 7u);
    for (size_t i = 0; i < items.size(); ++i)
      EXPECT_EQ(items[i].plannedDate, i < 2 ? k.first : k.last) << k.what << " item " << i;
  }
}

TEST(ChecklistRules, DoneFollowsTheValidatedStatus) {
  // Builds a stored item whose isDone already agrees with its status, so each case starts
  // consistent.
  auto item = [](const std::string& status) {
    ChecklistItem i;
    i.status = status;
    i.isDone = status == "validated";
    return i;
  };
  struct Case {
    const char* what;
    std::string stored;
    std::optional<std::string> status;
    std::optional<bool> isDone;
    std::string newStatus;
  } cases[] = {
      {"status validated", "ready", "validated", std::nullopt, "validated"},
      {"status away from validated", "validated", "in_progress", std::nullopt, "in_progress"},
      {"both agreeing, validated", "todo", "validated", true, "validated"},
      {"both agreeing, ready", "validated", "ready", false, "ready"},
      {"done alone validates", "ready", std::nullopt, true, "validated"},
      {"done alone on a validated item", "validated", std::nullopt, true, "validated"},
      {"not done takes a validated item to todo", "validated", std::nullopt, false, "todo"},
      {"not done keeps another status", "ready", std::nullopt, false, "ready"},
  };
  for (const auto& k : cases) {
    auto i = item(k.stored);
    ChecklistChange change;
    change.status = k.status;
    change.isDone = k.isDone;
    applyChecklistChange(i, change);
    EXPECT_EQ(i.status, k.newStatus) << k.what;
    // The invariant holds whatever the change carried.
    EXPECT_EQ(i.isDone, k.newStatus == "validated") << k.what;
  }
}

TEST(ChecklistRules, RefusalsLeaveTheItemAsItWas) {
  ChecklistItem stored;
  stored.status = "ready";
  stored.plannedDate = "2026-03-27";
  struct Case {
    const char* what;
    ChecklistChange change;
    const char* message;
  } cases[] = {
      {"unknown status", {.status = "done"}, "Statut inconnu : choisissez « todo », « in_progress », « ready » ou « validated »."},
      {"empty status", {.status = ""}, "Statut inconnu : choisissez « todo », « in_progress », « ready » ou « validated »."},
      {"validated but not done", {.status = "validated", .isDone = false},
       "Un livrable est terminé exactement quand son statut est « validated »."},
      {"done but ready", {.status = "ready", .isDone = true},
       "Un livrable est terminé exactement quand son statut est « validated »."},
      {"empty planned date", {.plannedDate = std::optional<std::string>("")},
       "La date prévue n'est pas une date valide (aaaa-mm-jj)."},
      {"impossible planned date", {.status = "todo", .plannedDate = std::optional<std::string>("2026-02-30")},
       "La date prévue n'est pas une date valide (aaaa-mm-jj)."},
      {"actual date with a time", {.actualDate = std::optional<std::string>("2026-03-02T10:00")},
       "La date réelle n'est pas une date valide (aaaa-mm-jj)."},
      {"actual date in another form", {.actualDate = std::optional<std::string>("02.03.2026")},
       "La date réelle n'est pas une date valide (aaaa-mm-jj)."},
  };
  for (const auto& k : cases) {
    // Each case works on its own copy, so an earlier case cannot leak into the next.
    auto i = stored;
    try {
      applyChecklistChange(i, k.change);
      // Reached only when the change was applied without throwing.
      ADD_FAILURE() << k.what << ": accepted";
    } catch (const RuleError& e) {
      EXPECT_STREQ(e.what(), k.message) << k.what;
    }
    // Checked after the catch, so a change applied partly before the throw would show here.
    EXPECT_EQ(i.status, "ready") << k.what;
    EXPECT_EQ(i.plannedDate, "2026-03-27") << k.what;
  }

  // Dates are set and cleared alone.
  auto i = stored;
  // An empty std::optional for plannedDate clears the date, unlike the empty string refused above.
  // The actual date is set in the same call, and the status is left at "ready".
  applyChecklistChange(i, {.plannedDate = std::optional<std::string>(), .actualDate = std::optional<std::string>("2026-03-20")});
  EXPECT_FALSE(i.plannedDate.has_value());
  EXPECT_EQ(i.actualDate, "2026-03-20");
  EXPECT_EQ(i.status, "ready");
}
