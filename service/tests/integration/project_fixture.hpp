/*
 * Helpers that read the test store directly and build one project holding every kind of record,
 * for the export and schema tests. buildFullProject drives the service's endpoints for settings,
 * phases, a milestone, tasks, dependencies, exceptions, a baseline, criteria and risks, then
 * writes the remaining rows with storeExec. Its order of steps matters: the baseline is taken
 * before a task is deleted, the criterion is linked through SQL only after that task is gone, and
 * section and version rows look up the document row inserted just before them. withoutExportedAt
 * blanks the one time-dependent key so two exports can be compared as text.
 */
#pragma once
// A project holding every kind of record, built through the real service: the planning through
// its endpoints, the documentation records (whose endpoints come later) straight into the
// store with constant SQL. It also leaves the states later edits can make: an exception on a
// day no longer worked, a task outside the period, a deleted task's baseline entry, a
// criterion linked to that deleted task.

#include "planning_fixture.hpp"

#include <string>

namespace orvane::testing {

inline int64_t accountIdOf(const ServiceProcess& svc, const std::string& name) {
  return std::stoll(storeSql(svc, "SELECT id FROM accounts WHERE email = '" + name + "@example.test'"));
}

// For queries whose single result is a number.
inline int64_t storeCount(const ServiceProcess& svc, const std::string& sql) {
  return std::stoll(storeSql(svc, sql));
}

// ASSERT_* here only returns from this helper on failure; the calling test goes on running.
inline void buildFullProject(const ServiceProcess& svc, const ApiClient& c, int64_t account) {
  auto settings = validSettings();
  settings["methodology"] = "iperka";
  settings["totalHours"] = 90.5;
  settings["expertName"] = "Paul Expert";
  settings["orientation"] = "88612";
  settings["workingHours"] = json::object{
      {"morning", json::object{{"start", "08:00"}, {"end", "12:00"}}},
      {"afternoon", json::object{{"start", "13:00"}, {"end", "17:00"}}},
      {"breaks", json::array{json::object{{"start", "10:00"}, {"duration", 15}, {"label", "Pause matin"}}}}};
  ASSERT_EQ(c.put("/api/project-settings", settings).status, 200);

  // Created in this order, they become phase positions 1 and 2 in the export.
  int64_t analyse = createSection(c, "Analyse", "informer");
  int64_t dev = createSection(c, "Développement", "realiser");
  auto m = c.post("/api/milestones", json::object{{"name", "Remise"}, {"date", "2026-03-27"}, {"color", "#dc2626"}});
  ASSERT_EQ(m.status, 201) << m.body;
  int64_t milestone = idOf(m);

  // Creation order fixes positions: t1 to t4 become 1 to 4, and gone is deleted later.
  int64_t t1 = createTask(c, taskBody("Lire le cahier", analyse, "2026-03-02"));
  auto daily = taskBody("Stand-up \"quotidien\"", dev, "2026-03-02");
  daily["endDate"] = "2026-03-06";
  daily["isRecurring"] = true;
  daily["estimatedMinutes"] = 15;
  daily["startTime"] = "08:00";
  int64_t t2 = createTask(c, daily);
  auto delivery = taskBody("Remise du dossier", dev, "2026-03-27");
  delivery["isMilestone"] = true;
  // The milestone id is sent as text here.
  delivery["milestoneId"] = std::to_string(milestone);
  int64_t t3 = createTask(c, delivery);
  auto outside = taskBody("Préparer la défense", dev, "2026-04-14");  // after the period
  outside["assignee"] = "Léa";
  outside["progress"] = 40;
  outside["description"] = "Slides\nDémo";
  int64_t t4 = createTask(c, outside);
  // Kept only so the baseline and a criterion can still point at a task that no longer exists.
  int64_t gone = createTask(c, taskBody("Tâche abandonnée", dev, "2026-03-03"));

  // t3 on t1, then t4 on t3: the chain the refusal test's cycle case closes.
  ASSERT_EQ(c.post("/api/task-dependencies", json::object{{"taskId", t3}, {"dependsOnTaskId", t1}}).status, 201);
  ASSERT_EQ(c.post("/api/task-dependencies", json::object{{"taskId", t4}, {"dependsOnTaskId", t3}}).status, 201);
  ASSERT_EQ(c.post("/api/task-recurrence-exceptions",
                   json::object{{"taskId", t2}, {"date", "2026-03-04"}, {"type", "skip"}})
                .status,
            201);
  ASSERT_EQ(c.post("/api/task-recurrence-exceptions",
                   json::object{{"taskId", t2}, {"date", "2026-03-05"}, {"type", "override"}, {"title", "Revue"},
                                {"estimatedMinutes", 30}})
                .status,
            201);
  // Taken while gone still exists, so the baseline freezes five tasks.
  ASSERT_EQ(c.post("/api/baselines", json::object{{"name", "Plan initial"}}).status, 201);
  ASSERT_EQ(c.del("/api/tasks/" + std::to_string(gone)).status, 204);
  // Wednesdays stop being worked: the skip of 2026-03-04 now sits on a day off.
  ASSERT_EQ(c.put("/api/project-settings", json::object{{"excludedDays", json::array{0, 3, 6}}}).status, 200);

  // The criteria go through the import endpoint; A-1 gets its links by SQL below.
  auto criteria = c.post("/api/evaluation-criteria/import",
                         json::object{{"criteria", json::array{json::object{{"code", "A-1"},
                                                                            {"category", "dco"},
                                                                            {"title", "Analyse"},
                                                                            {"description", nullptr},
                                                                            {"indicator", "0 : rien\n3 : tout"},
                                                                            {"maxPoints", 3},
                                                                            {"order", 0}},
                                                               json::object{{"code", nullptr},
                                                                            {"category", nullptr},
                                                                            {"title", "Libre"},
                                                                            {"maxPoints", 2},
                                                                            {"order", 1}}}}});
  ASSERT_EQ(criteria.status, 201) << criteria.body;

  std::string a = std::to_string(account);
  // Store ids in the order t4, gone, t1; the export turns them into [4, 1].
  std::string links = "[" + std::to_string(t4) + "," + std::to_string(gone) + "," + std::to_string(t1) + "]";
  // One batch of statements for records without endpoints. The doubled quote in l''interface is
  // SQL escaping; the two checklist rows add to the official list.
  storeExec(svc,
            "UPDATE evaluation_criteria SET linked_task_ids = '" + links + "' WHERE account_id = " + a +
                " AND code = 'A-1';"
                "INSERT INTO sick_days (account_id, date, created_at) VALUES (" +
                a + ", '2026-03-09', '2026-03-09T07:00:00.000Z');"
                "INSERT INTO journal_entries (account_id, date, content, duration_minutes, start_time, phase, "
                "difficulties, problems, solutions, next_steps, help_received, visa_checked, visa_date, created_at, "
                "updated_at) VALUES (" +
                a +
                ", '2026-03-02', 'Analyse du cahier des charges', 240, '08:00', 'informer', 'Aucune', NULL, NULL, "
                "'Maquettes', NULL, 1, '2026-03-03', '2026-03-02T17:00:00.000Z', '2026-03-03T09:00:00.000Z'),(" +
                a +
                ", '2026-03-03', 'Maquettes de l''interface', 180, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, "
                "NULL, '2026-03-03T17:00:00.000Z', '2026-03-03T17:00:00.000Z');"
                "INSERT INTO checklist_items (account_id, label, description, status, is_done, planned_date, "
                "actual_date, \"order\", created_at, updated_at) VALUES (" +
                a +
                ", 'Rapport', NULL, 'validated', 1, '2026-03-25', '2026-03-24', 0, '2026-03-02T08:00:00.000Z', "
                "'2026-03-24T08:00:00.000Z'),(" +
                a +
                ", 'Journal', 'Signé', 'todo', 0, NULL, NULL, 1, '2026-03-02T08:00:00.000Z', "
                "'2026-03-02T08:00:00.000Z');"
                "INSERT INTO documents (account_id, title, type, status, created_at, updated_at) VALUES (" +
                a + ", 'Rapport TPI', 'rapport', 'ready', '2026-03-02T08:00:00.000Z', '2026-03-20T08:00:00.000Z');");
  // The risk register through its endpoints; the project came with the default categories.
  auto risk = [&](const char* title, const char* category, json::value description, const char* beforeSeverity,
                  const char* beforeLikelihood, json::value strategy, const char* afterSeverity,
                  const char* afterLikelihood, const char* canContinue) {
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot return from a function
    // that returns a value.
    auto r = c.post("/api/risks", json::object{{"title", title},
                                               {"category", category},
                                               {"description", description},
                                               {"beforeSeverity", beforeSeverity},
                                               {"beforeLikelihood", beforeLikelihood},
                                               {"mitigationStrategy", strategy},
                                               {"afterSeverity", afterSeverity},
                                               {"afterLikelihood", afterLikelihood},
                                               {"canContinue", canContinue}});
    EXPECT_EQ(r.status, 201) << r.body;
    return idOf(r);
  };
  // Created in this order to receive R-1, R-2 and R-3.
  int64_t outage = risk("Panne du serveur", "Technique", nullptr, "Intolérable", "Possible", "Sauvegardes",
                        "Tolérable", "Improbable", "Oui");
  int64_t dropped = risk("Risque écarté", "Qualité", nullptr, "Acceptable", "Improbable", nullptr, "Acceptable",
                         "Improbable", "Oui");
  int64_t delay = risk("Retard", "Projet", "Planning serré", "Indésirable", "Probable", nullptr, "Acceptable",
                       "Possible", "Non");
  // R-2 is gone for good; the register's order differs from the creation order.
  ASSERT_EQ(c.del("/api/risks/" + std::to_string(dropped)).status, 204);
  // The register order becomes Retard then Panne du serveur, unlike creation order.
  ASSERT_EQ(c.patch("/api/risks/reorder", json::object{{"orderedIds", json::array{delay, outage}}}).status, 200);

  // Subqueries that find the account's one document, and a version by its number once the closing
  // parenthesis is appended.
  std::string document = "(SELECT id FROM documents WHERE account_id = " + a + ")";
  std::string version = "(SELECT id FROM document_versions WHERE account_id = " + a + " AND version_number = ";
  // Version 1 copies the current sections ordered by id, so it holds both; version 2 holds a
  // single copy with a NULL section_id and order 5.
  storeExec(svc,
            "INSERT INTO document_sections (account_id, document_id, title, content, min_chars, max_chars, "
            "\"order\", created_at, updated_at) VALUES (" +
                a + ", " + document +
                ", 'Introduction', '<p>Le <strong>projet</strong> &amp; son été</p>', 500, 2000, 0, "
                "'2026-03-02T08:00:00.000Z', '2026-03-20T08:00:00.000Z'),(" +
                a + ", " + document +
                ", 'Conclusion', '', NULL, NULL, 1, '2026-03-02T08:00:00.000Z', '2026-03-02T08:00:00.000Z');"
                "INSERT INTO document_versions (account_id, document_id, version_number, created_at) VALUES (" +
                a + ", " + document + ", 1, '2026-03-10T08:00:00.000Z'),(" + a + ", " + document +
                ", 2, '2026-03-15T08:00:00.000Z');"
                "INSERT INTO document_version_sections (account_id, version_id, section_id, title, content, "
                "\"order\") SELECT " +
                a + ", " + version + "1), s.id, s.title, '<p>Ancien texte</p>', s.\"order\" FROM document_sections s "
                "WHERE s.account_id = " + a + " ORDER BY s.id;"
                "INSERT INTO document_version_sections (account_id, version_id, section_id, title, content, "
                "\"order\") VALUES (" +
                a + ", " + version + "2), NULL, 'Section retirée', 'x', 5);");
}

// The export's text with its one moment of writing blanked, for byte comparisons.
inline std::string withoutExportedAt(std::string text) {
  // The pattern assumes compact output, with no space after the colon.
  auto at = text.find("\"exportedAt\":\"");
  if (at == std::string::npos) return text;
  // 14 is the length of the pattern, so the search starts just after the value's opening quote.
  auto end = text.find('"', at + 14);
  // Erases the key, colon and quoted value but keeps the following comma, so two texts treated
  // alike still compare equal.
  return text.erase(at, end + 1 - at);
}

}  // namespace orvane::testing
