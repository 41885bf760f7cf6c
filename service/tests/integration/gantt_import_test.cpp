// A whole planning imported through the real service: replace and merge, the counts, refusals
// that leave everything as it was, and accounts kept apart.

#include "planning_fixture.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace orvane::testing;

namespace {

// Every list the planning is read through. A snapshot covers all seven, so a refusal, or a call
// made by another account, is only accepted if none of these bodies changed.
const char* kLists[] = {"/api/sections", "/api/tasks", "/api/milestones", "/api/task-dependencies",
                        "/api/task-recurrence-exceptions", "/api/sick-days", "/api/baselines"};

// Maps each path to its raw response body, so comparing two snapshots compares bodies as text: a
// change of order, of id or of any field counts as a change. A failed GET is recorded without
// stopping the test, and its body is still stored.
std::map<std::string, std::string> snapshot(const ApiClient& c) {
  std::map<std::string, std::string> out;
  for (const char* path : kLists) {
    auto r = c.get(path);
    EXPECT_EQ(r.status, 200) << path << " " << r.body;
    out[path] = r.body;
  }
  return out;
}

// Builds one task element of an import file. The sectionIndex is the zero-based position of a
// section in the same file's "sections" array, not a section id. It is a json::value so that a
// caller can pass nullptr for a task without a section.
json::object importTask(const std::string& title, json::value sectionIndex, const std::string& start,
                        const std::string& end) {
  return json::object{{"sectionIndex", sectionIndex}, {"title", title}, {"startDate", start}, {"endDate", end},
                      {"isMilestone", false}, {"progress", 0}, {"assignee", nullptr}, {"status", "todo"},
                      {"estimatedMinutes", 480}};
}

// The planning file of a small TPI: three sections given out of order, five tasks (one daily,
// one tied to a milestone, one without section), links with a repeat, exceptions with a repeat
// and one on a day that is no longer an occurrence.
json::object samplePlanning(const char* mode) {
  // Listed as order 2, 0, 1 so the test can check that the service sorts sections by "order" and
  // does not keep their position in the file. Only Conception has a null phase.
  json::array sections{
      json::object{{"name", "Réalisation"}, {"phase", "realisation"}, {"order", 2}},
      json::object{{"name", "Analyse"}, {"phase", "initialisation"}, {"order", 0}},
      json::object{{"name", "Conception"}, {"phase", nullptr}, {"order", 1}},
  };
  // Index 1 is the second entry, Analyse, not the section whose order is 1. Each task's
  // sectionIndex follows the array position in the same way.
  auto lire = importTask("Lire l'énoncé", 1, "2025-03-03", "2025-03-04");
  lire["order"] = 0;
  lire["priority"] = "high";
  lire["description"] = "Première lecture";
  // Index 2 is Conception. milestoneIndex 0 points at the file's only milestone. The explicit
  // order 3 is checked later even though Maquette is alone in its section.
  auto maquette = importTask("Maquette", 2, "2025-03-05", "2025-03-07");
  maquette["milestoneIndex"] = 0;
  maquette["order"] = 3;
  auto coder = importTask("Coder", 0, "2025-03-10", "2025-03-14");
  coder["progress"] = 100;
  coder["startTime"] = "08:30";
  // Shares section 0 with Coder and has no order, so the test expects order 1, after Coder's 0.
  auto journal = importTask("Journal", 0, "2025-03-03", "2025-03-14");
  journal["isRecurring"] = true;
  journal["recurrenceRule"] = "daily";
  journal["estimatedMinutes"] = 15;
  // A null sectionIndex gives a task without a section.
  auto libre = importTask("Sans section", nullptr, "2025-03-12", "2025-03-12");
  // The indexes in dependencies and exceptions point into the tasks array above. The links are 1→0
  // (Maquette on Lire) and 2→1 (Coder on Maquette), and the third link repeats the second, so 2
  // links are expected. Task 3 is Journal. The two exceptions on the 5th share a day, so 2 of the
  // 3 exceptions are expected to be kept.
  return json::object{
      {"mode", mode},
      {"sections", sections},
      {"tasks", json::array{lire, maquette, coder, journal, libre}},
      {"milestones", json::array{json::object{{"name", "Revue de conception"},
                                              {"date", "2025-03-07"},
                                              {"description", nullptr},
                                              {"color", "#3B82F6"}}}},
      {"dependencies", json::array{json::object{{"taskIndex", 1}, {"dependsOnTaskIndex", 0}},
                                   json::object{{"taskIndex", 2}, {"dependsOnTaskIndex", 1}},
                                   json::object{{"taskIndex", 2}, {"dependsOnTaskIndex", 1}}}},
      {"recurrenceExceptions",
       json::array{json::object{{"taskIndex", 3}, {"date", "2025-03-05"}, {"type", "skip"}},
                   json::object{{"taskIndex", 3}, {"date", "2025-03-05"}, {"type", "override"},
                                {"title", "Journal court"}, {"estimatedMinutes", 5}},
                   // A Saturday: not an occurrence, but a file written earlier may hold it.
                   json::object{{"taskIndex", 3}, {"date", "2025-03-08"}, {"type", "skip"}}}},
  };
}

// Linear search by exact title. On a miss it records a failure without stopping the test, and
// returns a static empty object so that the reference stays valid; any .at() on it then throws
// rather than reading freed memory.
const json::object& byTitle(const json::array& tasks, const std::string& title) {
  for (const auto& t : tasks)
    if (t.as_object().at("title").as_string() == title) return t.as_object();
  ADD_FAILURE() << "no task " << title;
  static json::object none;
  return none;
}

// Returns 0 for an empty list. The test compares new ids with this value to show that no deleted
// id is handed out again.
int64_t maxId(const json::array& list) {
  int64_t m = 0;
  for (const auto& v : list) m = std::max(m, v.as_object().at("id").as_int64());
  return m;
}

// The response must hold exactly six keys. Only the keys named in expected are checked, so a
// caller may pass a subset. An ASSERT failing here returns from this helper only, not from the
// calling test.
void expectCounts(const HttpResponse& r, std::map<std::string, int64_t> expected) {
  ASSERT_EQ(r.status, 200) << r.body;
  auto o = objectOf(r);
  EXPECT_EQ(o.size(), 6u) << r.body;
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(o.contains(key)) << key << " " << r.body;
    EXPECT_EQ(o.at(key).as_int64(), value) << key;
  }
}

}  // namespace

TEST(GanttImport, ReplaceRebuildsThePlanningAndKeepsBaselinesAndSickDays) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  // What was there before: a section, a daily task with an exception, a linked pair, a
  // milestone, a sick day and a baseline of those tasks.
  int64_t old = createSection(c, "Ancienne");
  // Runs Monday to Friday and is recurring, so the skip on the 4th below is accepted.
  auto daily = taskBody("Ancien journal", old, "2025-03-03");
  daily["endDate"] = "2025-03-07";
  daily["isRecurring"] = true;
  int64_t oldDaily = createTask(c, daily);
  // A and B give a link to be wiped. With the daily task they make three tasks, which is why the
  // baseline later holds three frozen rows.
  int64_t oldA = createTask(c, taskBody("Ancienne A", old)), oldB = createTask(c, taskBody("Ancienne B", old));
  ASSERT_EQ(c.post("/api/task-dependencies", json::object{{"taskId", oldB}, {"dependsOnTaskId", oldA}}).status, 201);
  ASSERT_EQ(c.post("/api/task-recurrence-exceptions",
                   json::object{{"taskId", oldDaily}, {"date", "2025-03-04"}, {"type", "skip"}})
                .status,
            201);
  ASSERT_EQ(c.post("/api/milestones", json::object{{"name", "Ancien jalon"}, {"date", "2025-03-01"},
                                                   {"color", "#000000"}})
                .status,
            201);
  // Written straight into the store, one row for each account row. The test expects this sick day
  // to survive the replace.
  storeExec(svc, "INSERT INTO sick_days (account_id, date, created_at) SELECT id, '2025-03-11', 'x' FROM accounts;");
  auto baseline = c.post("/api/baselines", json::object{{"name", "Initiale"}});
  ASSERT_EQ(baseline.status, 201) << baseline.body;
  // Taken before the import, so every id created afterwards can be checked against every id that
  // existed.
  int64_t oldMaxTask = maxId(arrayOf(c.get("/api/tasks")));
  int64_t oldMaxSection = maxId(arrayOf(c.get("/api/sections")));
  int64_t oldMaxMilestone = maxId(arrayOf(c.get("/api/milestones")));

  // Expected counts: 3 sections and 5 tasks as given, 1 milestone, 2 links out of 3 (one
  // repeated), 2 exceptions out of 3 (two on one day). Nothing is reused in replace mode.
  auto r = c.post("/api/gantt-import", samplePlanning("replace"));
  expectCounts(r, {{"sectionsCreated", 3}, {"sectionsReused", 0}, {"tasksCreated", 5}, {"milestonesCreated", 1},
                   {"dependenciesCreated", 2}, {"recurrenceExceptionsCreated", 2}});

  // Sections in their order, numbered 0..n-1; the old one is gone.
  auto sections = arrayOf(c.get("/api/sections"));
  // Sorted by the file's order values, this gives Analyse 0, Conception 1, Réalisation 2.
  ASSERT_EQ(sections.size(), 3u);
  std::map<std::string, int64_t> sectionId;
  const char* names[] = {"Analyse", "Conception", "Réalisation"};
  for (size_t i = 0; i < 3; ++i) {
    const auto& s = sections[i].as_object();
    EXPECT_EQ(s.at("name").as_string(), names[i]);
    EXPECT_EQ(s.at("order").as_int64(), static_cast<int64_t>(i));
    EXPECT_GT(s.at("id").as_int64(), oldMaxSection) << "a deleted section's id came back";
    sectionId[names[i]] = s.at("id").as_int64();
  }
  // Entry 1 after sorting is Conception, the section whose phase was null in the file.
  EXPECT_TRUE(sections[1].as_object().at("phase").is_null());

  auto milestones = arrayOf(c.get("/api/milestones"));
  ASSERT_EQ(milestones.size(), 1u) << "a file with milestones replaces them";
  const auto& milestone = milestones[0].as_object();
  EXPECT_EQ(milestone.at("name").as_string(), "Revue de conception");
  // The colour was sent in capitals and is expected back in lowercase.
  EXPECT_EQ(milestone.at("color").as_string(), "#3b82f6");
  EXPECT_GT(milestone.at("id").as_int64(), oldMaxMilestone);

  auto tasks = arrayOf(c.get("/api/tasks"));
  ASSERT_EQ(tasks.size(), 5u);
  for (const auto& t : tasks) EXPECT_GT(t.as_object().at("id").as_int64(), oldMaxTask) << "a deleted task's id came back";
  const auto& lire = byTitle(tasks, "Lire l'énoncé");
  EXPECT_EQ(lire.at("sectionId").as_int64(), sectionId["Analyse"]);
  EXPECT_EQ(lire.at("priority").as_string(), "high");
  EXPECT_EQ(lire.at("description").as_string(), "Première lecture");
  const auto& maquette = byTitle(tasks, "Maquette");
  EXPECT_EQ(maquette.at("sectionId").as_int64(), sectionId["Conception"]);
  EXPECT_EQ(maquette.at("order").as_int64(), 3) << "tasks keep their order";
  // The task record carries its milestone's id as text.
  EXPECT_EQ(maquette.at("milestoneId").as_string(), std::to_string(milestone.at("id").as_int64()));
  // Lire gets "high" only because the file gives it, while Maquette falls back to "medium".
  EXPECT_EQ(maquette.at("priority").as_string(), "medium") << "no priority given";
  const auto& coder = byTitle(tasks, "Coder");
  EXPECT_EQ(coder.at("status").as_string(), "done") << "100 % is done, as for a task written by hand";
  EXPECT_EQ(coder.at("startTime").as_string(), "08:30");
  // First task of Réalisation without an explicit order, so it gets 0 and Journal gets 1.
  EXPECT_EQ(coder.at("order").as_int64(), 0);
  const auto& journal = byTitle(tasks, "Journal");
  EXPECT_EQ(journal.at("order").as_int64(), 1) << "without an order, after the section's earlier tasks";
  EXPECT_EQ(journal.at("recurrenceRule").as_string(), "daily");
  EXPECT_TRUE(byTitle(tasks, "Sans section").at("sectionId").is_null());

  auto deps = arrayOf(c.get("/api/task-dependencies"));
  // File indexes are turned into the new ids: (Maquette, Lire) and (Coder, Maquette).
  ASSERT_EQ(deps.size(), 2u) << "the repeated link is kept once";
  std::set<std::pair<int64_t, int64_t>> links;
  for (const auto& d : deps)
    links.emplace(d.as_object().at("taskId").as_int64(), d.as_object().at("dependsOnTaskId").as_int64());
  EXPECT_EQ(links, (std::set<std::pair<int64_t, int64_t>>{{maquette.at("id").as_int64(), lire.at("id").as_int64()},
                                                          {coder.at("id").as_int64(), maquette.at("id").as_int64()}}));

  auto exceptions = arrayOf(c.get("/api/task-recurrence-exceptions"));
  ASSERT_EQ(exceptions.size(), 2u);
  std::map<std::string, json::object> byDate;
  for (const auto& e : exceptions) byDate[std::string(e.as_object().at("date").as_string())] = e.as_object();
  // Both dates must be present. The Saturday exception is accepted, and the two exceptions on the
  // 5th collapse into one.
  ASSERT_TRUE(byDate.count("2025-03-05") && byDate.count("2025-03-08"));
  EXPECT_EQ(byDate["2025-03-05"].at("type").as_string(), "override") << "the last of the day wins";
  EXPECT_EQ(byDate["2025-03-05"].at("title").as_string(), "Journal court");
  EXPECT_EQ(byDate["2025-03-05"].at("taskId").as_int64(), journal.at("id").as_int64());

  // Sick days stay; the baseline keeps its frozen rows, no longer tied to a task.
  EXPECT_EQ(countOf(c, "/api/sick-days"), 1u);
  // The baseline id comes from its creation response. Its three rows stand for the three old
  // tasks, which the replace deleted.
  auto frozen = objectOf(c.get("/api/baselines/" + std::to_string(idOf(baseline))));
  auto frozenTasks = frozen.at("tasks").as_array();
  ASSERT_EQ(frozenTasks.size(), 3u);
  for (const auto& t : frozenTasks) EXPECT_TRUE(t.as_object().at("taskId").is_null()) << t;

  // A second replace hands out fresh ids again, even for the highest ones just deleted.
  int64_t importedMax = maxId(tasks);
  // Only tasksCreated is checked here. The ids are compared with the highest id of the first
  // import.
  expectCounts(c.post("/api/gantt-import", samplePlanning("replace")), {{"tasksCreated", 5}});
  for (const auto& t : arrayOf(c.get("/api/tasks"))) EXPECT_GT(t.as_object().at("id").as_int64(), importedMax);
}

// Only sections and tasks are sent. The test expects that a body without a "milestones" key leaves
// the existing milestones alone, even in replace mode.
TEST(GanttImport, ReplaceWithoutMilestonesKeepsTheExistingOnes) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  ASSERT_EQ(c.post("/api/milestones", json::object{{"name", "Remise"}, {"date", "2025-03-20"}, {"color", "#f59e0b"}})
                .status,
            201);
  // A GanttProject file brings sections and tasks only.
  json::object csv{{"mode", "replace"},
                   {"sections", json::array{json::object{{"name", "Analyse"}, {"phase", nullptr}, {"order", 0}}}},
                   {"tasks", json::array{importTask("Lire", 0, "2025-03-03", "2025-03-03")}}};
  // milestonesCreated must be 0, and the earlier milestone must be the only one left.
  expectCounts(c.post("/api/gantt-import", csv),
               {{"sectionsCreated", 1}, {"tasksCreated", 1}, {"milestonesCreated", 0}, {"dependenciesCreated", 0},
                {"recurrenceExceptionsCreated", 0}});
  auto milestones = arrayOf(c.get("/api/milestones"));
  ASSERT_EQ(milestones.size(), 1u);
  EXPECT_EQ(milestones[0].as_object().at("name").as_string(), "Remise");
}

// Two sections already exist. Réalisation holds two tasks and Analyse holds one, and Analyse is
// not named in the file, so it must survive the merge untouched.
TEST(GanttImport, MergeReusesSectionsWhateverTheirCaseAndAppendsTheRest) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t analyse = createSection(c, "Analyse");
  int64_t realisation = createSection(c, "Réalisation", "realisation");
  int64_t kept1 = createTask(c, taskBody("Existante 1", realisation));
  int64_t kept2 = createTask(c, taskBody("Existante 2", realisation));
  int64_t keptA = createTask(c, taskBody("Analyse existante", analyse));
  ASSERT_EQ(c.post("/api/task-dependencies", json::object{{"taskId", kept2}, {"dependsOnTaskId", kept1}}).status, 201);
  ASSERT_EQ(c.post("/api/milestones", json::object{{"name", "Remise"}, {"date", "2025-03-20"}, {"color", "#f59e0b"}})
                .status,
            201);

  // "  RÉALISATION " differs from the stored name only by spaces and case, so it must reuse
  // Réalisation and ignore the phase "cloture". "Tests" is new. "TESTS" must reuse the Tests made
  // by this same call, which gives 1 section created and 2 reused.
  json::object body{
      {"mode", "merge"},
      {"sections", json::array{json::object{{"name", "  RÉALISATION "}, {"phase", "cloture"}, {"order", 0}},
                               json::object{{"name", "Tests"}, {"phase", nullptr}, {"order", 1}},
                               json::object{{"name", "TESTS"}, {"phase", nullptr}, {"order", 2}}}},
      {"tasks", json::array{importTask("Nouvelle 1", 0, "2025-03-03", "2025-03-03"),
                            importTask("Nouvelle 2", 0, "2025-03-04", "2025-03-04"),
                            importTask("Test 1", 1, "2025-03-05", "2025-03-05"),
                            importTask("Test 2", 2, "2025-03-06", "2025-03-06")}},
      {"milestones", json::array{json::object{{"name", "Démo"}, {"date", "2025-03-14"}, {"color", "#10b981"}}}},
      {"dependencies", json::array{json::object{{"taskIndex", 1}, {"dependsOnTaskIndex", 0}}}},
  };
  expectCounts(c.post("/api/gantt-import", body),
               {{"sectionsCreated", 1}, {"sectionsReused", 2}, {"tasksCreated", 4}, {"milestonesCreated", 1},
                {"dependenciesCreated", 1}, {"recurrenceExceptionsCreated", 0}});

  auto sections = arrayOf(c.get("/api/sections"));
  ASSERT_EQ(sections.size(), 3u);
  // The stored order is Analyse 0, Réalisation 1, Tests 2. The reused section keeps its own name
  // and phase.
  EXPECT_EQ(sections[1].as_object().at("name").as_string(), "Réalisation") << "a reused section stays as it was";
  EXPECT_EQ(sections[1].as_object().at("phase").as_string(), "realisation");
  EXPECT_EQ(sections[2].as_object().at("name").as_string(), "Tests");
  EXPECT_EQ(sections[2].as_object().at("order").as_int64(), 2) << "new sections go after the last";
  int64_t tests = sections[2].as_object().at("id").as_int64();

  auto tasks = arrayOf(c.get("/api/tasks"));
  ASSERT_EQ(tasks.size(), 7u) << "merge deletes nothing";
  EXPECT_EQ(byTitle(tasks, "Existante 1").at("id").as_int64(), kept1);
  EXPECT_EQ(byTitle(tasks, "Analyse existante").at("id").as_int64(), keptA);
  const auto& n1 = byTitle(tasks, "Nouvelle 1");
  const auto& n2 = byTitle(tasks, "Nouvelle 2");
  EXPECT_EQ(n1.at("sectionId").as_int64(), realisation);
  // Réalisation already held two tasks, which the test expects at orders 0 and 1, so the imported
  // ones take 2 and 3.
  EXPECT_EQ(n1.at("order").as_int64(), 2) << "after the section's two tasks";
  EXPECT_EQ(n2.at("order").as_int64(), 3);
  EXPECT_EQ(byTitle(tasks, "Test 1").at("sectionId").as_int64(), tests);
  EXPECT_EQ(byTitle(tasks, "Test 2").at("sectionId").as_int64(), tests) << "TESTS reuses the Tests made by this call";
  // Test 1 takes order 0 in Tests, and Test 2, added through TESTS, takes order 1.
  EXPECT_EQ(byTitle(tasks, "Test 2").at("order").as_int64(), 1);

  EXPECT_EQ(countOf(c, "/api/milestones"), 2u);
  auto deps = arrayOf(c.get("/api/task-dependencies"));
  ASSERT_EQ(deps.size(), 2u);
  // The new link comes after the existing one. File link 1→0 becomes Nouvelle 2 depending on
  // Nouvelle 1.
  EXPECT_EQ(deps[1].as_object().at("taskId").as_int64(), n2.at("id").as_int64());
  EXPECT_EQ(deps[1].as_object().at("dependsOnTaskId").as_int64(), n1.at("id").as_int64());
}

TEST(GanttImport, RefusalsNameTheElementAndChangeNothing) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  // A planning worth losing.
  ASSERT_EQ(c.post("/api/gantt-import", samplePlanning("replace")).status, 200);
  auto before = snapshot(c);

  // Builds the sample in the given mode, lets the case edit it, then serializes it. Bodies are
  // strings so that the "not JSON" case can share the same field.
  auto with = [](const char* mode, const std::function<void(json::object&)>& change) {
    auto body = samplePlanning(mode);
    change(body);
    return json::serialize(body);
  };
  // Returns a reference into the body, so the case lambdas edit the task in place.
  auto taskAt = [](json::object& b, size_t i) -> json::object& { return b["tasks"].as_array()[i].as_object(); };
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {"not JSON", "{\"mode\": ", 400, "Le corps de la requête n'est pas un JSON valide."},
      {"unknown mode", with("erase", [](auto&) {}), 400, "Le mode d'import doit être « replace » ou « merge »."},
      {"replace without sections", with("replace", [](auto& b) { b["sections"] = json::array{}; }), 400,
       "L'import doit contenir au moins une section."},
      {"merge without sections", with("merge", [](auto& b) { b.erase("sections"); }), 400,
       "L'import doit contenir au moins une section."},
      {"tasks not a list", with("replace", [](auto& b) { b["tasks"] = "tout"; }), 400,
       "Le champ « tasks » doit être une liste."},
      {"end before start", with("replace", [&](auto& b) { taskAt(b, 1)["endDate"] = "2025-03-01"; }), 400,
       "Tâche 2 « Maquette » : la date de fin doit être après la date de début."},
      {"impossible date", with("merge", [&](auto& b) { taskAt(b, 4)["startDate"] = "2025-02-30"; }), 400,
       "Tâche 5 « Sans section » : la date de début n'est pas une date valide (aaaa-mm-jj)."},
      {"blank title", with("replace", [&](auto& b) { taskAt(b, 0)["title"] = "  "; }), 400,
       "Tâche 1 : le titre de la tâche est requis."},
      {"unknown status", with("replace", [&](auto& b) { taskAt(b, 2)["status"] = "finished"; }), 400,
       "Tâche 3 « Coder » : statut inconnu : choisissez « todo », « in_progress », « blocked » ou « done »."},
      {"section index out of range", with("replace", [&](auto& b) { taskAt(b, 4)["sectionIndex"] = 3; }), 400,
       "Tâche 5 « Sans section » : la section n° 4 n'existe pas dans l'import."},
      {"element not an object", with("replace", [&](auto& b) { b["tasks"].as_array().push_back(7); }), 400,
       "Tâche 6 : l'élément doit être un objet JSON."},
      {"milestone colour", with("replace", [](auto& b) { b["milestones"].as_array()[0].as_object()["color"] = "bleu"; }),
       400, "Jalon 1 « Revue de conception » : la couleur doit être au format #rrggbb."},
      {"section phase", with("replace", [](auto& b) { b["sections"].as_array()[2].as_object()["phase"] = "x"; }), 400,
       "Section 3 « Conception » : phase inconnue pour cette section."},
      {"self link",
       with("replace",
            [](auto& b) {
              // Appended as the fourth dependency, which is why the message names "Dépendance 4".
              // Task 4 pointing at itself is refused with 400.
              b["dependencies"].as_array().push_back(json::object{{"taskIndex", 4}, {"dependsOnTaskIndex", 4}});
            }),
       400, "Dépendance 4 : une tâche ne peut pas dépendre d'elle-même."},
      {"cycle",
       with("merge",
            [](auto& b) {
              // Lire would depend on Coder, while Coder depends on Maquette and Maquette on Lire.
              // That closes a cycle, which is refused with 409, not 400.
              b["dependencies"].as_array().push_back(json::object{{"taskIndex", 0}, {"dependsOnTaskIndex", 2}});
            }),
       409, "Les dépendances importées forment un cycle."},
      {"exception on a task that is not daily",
       with("replace",
            [](auto& b) {
              // Task 0 is Lire, which is not recurring. As the fourth exception, it is reported as
              // "Exception 4".
              b["recurrenceExceptions"].as_array().push_back(
                  json::object{{"taskIndex", 0}, {"date", "2025-03-04"}, {"type", "skip"}});
            }),
       400, "Exception 4 : cette tâche n'est pas une tâche quotidienne."},
      {"exception start time",
       with("replace",
            [](auto& b) {
              // "7:30" lacks the leading zero of HH:mm. It is set on the second exception, so the
              // message names "Exception 2".
              b["recurrenceExceptions"].as_array()[1].as_object()["startTime"] = "7:30";
            }),
       400, "Exception 2 : l'heure de début doit être au format HH:mm."},
  };
  // Messages number elements from 1 while indexes start at 0. For example, taskAt(b, 1) is
  // reported as "Tâche 2", and sectionIndex 3 as "section n° 4". Every case runs against the same
  // service, and the snapshot after each one shows that no partial write was left.
  for (const auto& k : cases) {
    auto r = c.post("/api/gantt-import", k.body);
    EXPECT_EQ(r.status, k.status) << k.what << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.error) << k.what;
    EXPECT_EQ(snapshot(c), before) << k.what << " changed the planning";
  }
}

TEST(GanttImport, AccountsStayApart) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(alice.post("/api/gantt-import", samplePlanning("replace")).status, 200);
  auto aliceBefore = snapshot(alice);
  // Alice's real section and milestone ids are captured so that Bob's file can name them directly.
  int64_t aliceSection = arrayOf(alice.get("/api/sections"))[0].as_object().at("id").as_int64();
  int64_t aliceMilestone = arrayOf(alice.get("/api/milestones"))[0].as_object().at("id").as_int64();

  // Bob's file names Alice's records by id: the import links by position only.
  auto body = samplePlanning("replace");
  auto& first = body["tasks"].as_array()[0].as_object();
  first["sectionId"] = aliceSection;
  // With sectionIndex null, only the id fields could tie Lire to a section. The test expects them
  // to be ignored.
  first["sectionIndex"] = nullptr;
  first["milestoneId"] = aliceMilestone;
  expectCounts(bob.post("/api/gantt-import", body), {{"tasksCreated", 5}});
  auto bobTasks = arrayOf(bob.get("/api/tasks"));
  ASSERT_EQ(bobTasks.size(), 5u);
  const auto& lire = byTitle(bobTasks, "Lire l'énoncé");
  EXPECT_TRUE(lire.at("sectionId").is_null());
  EXPECT_TRUE(lire.at("milestoneId").is_null());
  // The same planning merged again: Bob's three sections are reused, and five more tasks are added
  // beside the first five.
  expectCounts(bob.post("/api/gantt-import", samplePlanning("merge")), {{"sectionsReused", 3}, {"tasksCreated", 5}});
  EXPECT_EQ(countOf(bob, "/api/tasks"), 10u);

  EXPECT_EQ(snapshot(alice), aliceBefore) << "Bob's replace and merge reached Alice's planning";

  // An empty cookie means no session, so the import must be refused with 401 and leave Alice's
  // planning as it was.
  ApiClient stranger(svc, "");
  EXPECT_EQ(stranger.post("/api/gantt-import", samplePlanning("replace")).status, 401);
  EXPECT_EQ(snapshot(alice), aliceBefore);
}
