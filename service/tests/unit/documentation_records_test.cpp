// The documentation records' rules, the moments a project file may carry, and the search for
// the link that closes a cycle in a whole list of links.

#include "domain/dependency_graph.hpp"
#include "domain/documentation_records.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace orvane::domain;
namespace json = boost::json;

namespace {

// Runs fn and returns the HttpError's message, or "(accepted)" when nothing is thrown. Any other
// exception type is not caught here and so fails the test.
std::string refusal(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const orvane::http::HttpError& e) {
    return e.what();
  }
  return "(accepted)";
}

}  // namespace

// A moment is a real date and a time joined by "T". Seconds are optional. A fraction needs at
// least one digit after the dot. The zone may be a single "Z" or a ±hh:mm offset. Hours must stay
// below 24 and seconds below 60. A date alone, a space as separator, or 30 February are all
// refused.
TEST(DocumentationRecords, MomentsAreIsoDateTimes) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2026-03-02T08:15:00.000Z", true}, {"2026-03-02T08:15:00Z", true},     {"2026-03-02T08:15", true},
      {"2026-03-02T08:15:00+01:00", true}, {"2026-03-02T08:15:59.5-05:30", true}, {"2026-03-02", false},
      {"2026-02-30T08:15:00Z", false},     {"2026-03-02 08:15:00", false},     {"2026-03-02T24:00:00Z", false},
      {"2026-03-02T08:15:60Z", false},     {"2026-03-02T08:15:00.Z", false},   {"2026-03-02T08:15:00ZZ", false},
      {"hier", false},                     {"", false},
  };
  for (const auto& k : cases) EXPECT_EQ(isIsoMoment(k.text), k.ok) << k.text;
}

TEST(DocumentationRecords, LinkedTaskIdsReadLikeTheRecordSaysAndWriteBack) {
  EXPECT_EQ(parseLinkedTaskIds("[1,\"mot\",4]"), (std::vector<int64_t>{1, 4}));
  EXPECT_EQ(parseLinkedTaskIds("[3, 8.0, -2, 0, 2.5, null]"), (std::vector<int64_t>{3, 8}));
  EXPECT_EQ(parseLinkedTaskIds("[]"), std::vector<int64_t>{});
  EXPECT_EQ(parseLinkedTaskIds("pas du json"), std::nullopt);
  EXPECT_EQ(parseLinkedTaskIds("{\"a\":1}"), std::nullopt);
  EXPECT_EQ(linkedTaskIdsText({3, 8}), "[3,8]");

  EvaluationCriterion c;
  // linkedTaskIds arrives as a string holding JSON, not as a JSON array; the non-numeric "x" is
  // dropped on the way.
  applyCriterionFields(c, json::object{{"title", "Analyse"}, {"linkedTaskIds", "[5,\"x\",6]"}}, true);
  EXPECT_EQ(c.linkedTaskIds, (std::vector<int64_t>{5, 6}));
  EXPECT_EQ(c.maxPoints, 3);  // the default
  // An empty list is stored as nullopt rather than as an empty vector.
  applyCriterionFields(c, json::object{{"linkedTaskIds", "[]"}}, false);
  EXPECT_EQ(c.linkedTaskIds, std::nullopt);  // no links is null
}

// Each case builds one record from a JSON object and compares the HttpError message. Both -5 and
// 1441 fall outside the journal's duration range: 1441 is one minute over 24 hours. "É" is one
// character even though it takes two bytes, so title lengths count characters. A section whose
// maxChars is below its minChars is refused.
TEST(DocumentationRecords, EachRecordRefusesWhatItCannotHold) {
  struct Case {
    const char* name;
    std::function<void()> apply;
    const char* message;
  };
  // Builds the call without running it; refusal runs it later.
  auto journal = [](json::object o) {
    return [o] {
      JournalEntry e;
      applyJournalFields(e, o, true);
    };
  };
  // Copies the base object and replaces one field, so each journal case breaks exactly one value.
  auto with = [](json::object o, const char* key, json::value v) {
    o[key] = std::move(v);
    return o;
  };
  json::object entry{{"date", "2026-03-02"}, {"content", "Analyse du cahier des charges"}, {"durationMinutes", 60}};
  const Case cases[] = {
      {"journal date", journal(with(entry, "date", "02.03.2026")), "La date n'est pas une date valide (aaaa-mm-jj)."},
      {"journal time", journal(with(entry, "startTime", "8h")), "Format HH:MM requis."},
      {"journal phase", journal(with(entry, "phase", "analyse")), "Phase inconnue."},
      {"journal duration", journal(with(entry, "durationMinutes", -5)), "La durée minimum est de 5 minutes."},
      {"journal over a day", journal(with(entry, "durationMinutes", 1441)),
       "La durée d'une entrée ne peut pas dépasser 24 heures."},
      {"journal content", journal(with(entry, "content", "  ")), "Ajoutez un résumé un peu plus détaillé."},
      {"criterion title in characters",
       [] {
         EvaluationCriterion c;
         applyCriterionFields(c, json::object{{"title", "É"}}, true);
       },
       "Le titre doit faire au moins 2 caractères."},
      {"document type",
       [] {
         Document d;
         applyDocumentFields(d, json::object{{"title", "Rapport"}, {"type", "livre"}}, true);
       },
       "Type inconnu : choisissez « cdc », « rapport », « presentation » ou « annexe »."},
      {"section lengths",
       [] {
         DocumentSection s;
         applyDocumentSectionFields(s, json::object{{"title", "Intro"}, {"minChars", 900}, {"maxChars", 100}}, true);
       },
       "La longueur maximale doit être au moins la longueur minimale."},
      {"checklist date",
       [] {
         ChecklistItem i;
         applyChecklistFields(i, json::object{{"label", "Rapport"}, {"status", "todo"}, {"plannedDate", "demain"}},
                              true);
       },
       "La date n'est pas une date valide (aaaa-mm-jj)."},
  };
  for (const auto& k : cases) EXPECT_EQ(refusal(k.apply), k.message) << k.name;

  // Rich text is kept exactly, spaces included; the risk keeps the accents it was given.
  DocumentSection s;
  // Section content is stored exactly as given: leading spaces and the trailing newline are not
  // trimmed.
  applyDocumentSectionFields(s, json::object{{"title", "Intro"}, {"content", "  <p>a</p>\n"}}, true);
  EXPECT_EQ(s.content, "  <p>a</p>\n");
}

// journalWorkKey depends only on date, start time, duration and content. Changing phase, visa,
// solutions or id keeps the key, while changing any of those four fields gives a different key.
TEST(DocumentationRecords, JournalEntriesAreTheSameWorkByDateStartDurationAndSummary) {
  JournalEntry base;
  base.date = "2026-03-02";
  base.startTime = "08:00";
  base.durationMinutes = 90;
  base.content = "Analyse du cahier des charges";
  auto changed = [&](auto change) {
    JournalEntry e = base;
    change(e);
    return e;
  };
  // Everything else about an entry does not make it other work.
  EXPECT_EQ(journalWorkKey(base), journalWorkKey(changed([](JournalEntry& e) {
              e.phase = "conception";
              e.visaChecked = true;
              e.solutions = "Relecture";
              e.id = 9;
            })));
  const JournalEntry others[] = {
      changed([](JournalEntry& e) { e.date = "2026-03-03"; }),
      changed([](JournalEntry& e) { e.startTime.reset(); }),
      changed([](JournalEntry& e) { e.startTime = "08:01"; }),
      changed([](JournalEntry& e) { e.durationMinutes = 91; }),
      changed([](JournalEntry& e) { e.content += "."; }),
      // Fields running into each other cannot make two entries look alike.
      changed([](JournalEntry& e) {
        // Joined only with a \x1f between fields, duration 90 followed by the summary, and
        // duration 9 followed by "0\x1f" and the summary, would give the same text. The key must
        // still tell them apart.
        e.durationMinutes = 9;
        e.content = "0\x1f" + e.content;
      }),
  };
  for (const auto& other : others) EXPECT_NE(journalWorkKey(base), journalWorkKey(other)) << other.content;
}

// Edges are taken in list order, and firstCycleClosingEdge returns the index of the first edge
// that closes a cycle; hasCycle is true exactly when such an edge exists. In "closed at the end",
// {1, 3} at index 2 completes 1, 2, 3, and the later {9, 8} does not matter. In the two-cycle
// case, {1, 2} at index 2 closes before {9, 8} at index 3. A self-link closes a cycle on its own.
TEST(DependencyGraph, FindsTheLinkThatClosesACycleInAWholeList) {
  struct Case {
    const char* name;
    std::vector<DependencyEdge> edges;
    std::optional<size_t> closing;
  } cases[] = {
      {"none", {}, std::nullopt},
      {"chain", {{2, 1}, {3, 2}, {4, 3}}, std::nullopt},
      {"diamond", {{2, 1}, {3, 1}, {4, 2}, {4, 3}}, std::nullopt},
      {"self-link", {{2, 1}, {5, 5}}, 1},
      {"closed at the end", {{2, 1}, {3, 2}, {1, 3}, {9, 8}}, 2},
      {"two cycles, the first one closes first", {{8, 9}, {2, 1}, {1, 2}, {9, 8}}, 2},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(hasCycle(k.edges), k.closing.has_value()) << k.name;
    EXPECT_EQ(firstCycleClosingEdge(k.edges), k.closing) << k.name;
  }
  // A long chain closed by its last link is found without one check per link.
  std::vector<DependencyEdge> chain;
  // Task i + 1 depends on task i for 199,999 links, which makes no cycle.
  for (int64_t i = 1; i < 200000; ++i) chain.push_back({i + 1, i});
  EXPECT_FALSE(hasCycle(chain));
  chain.push_back({1, 200000});
  // Making task 1 depend on task 200000 closes the chain at its last index, 199,999.
  EXPECT_EQ(firstCycleClosingEdge(chain), chain.size() - 1);
}
