// The portable project file through the real service: export, restore into another account,
// export again to the same text; refusals that change nothing; body limits.

#include "project_fixture.hpp"

#include <functional>

using namespace orvane::testing;

namespace {

// Each test gets a new fixture object, so it starts its own service process with two hosted
// accounts; one account's import can then be checked against the other's untouched state.
class ProjectFileTest : public ::testing::Test {
 protected:
  // Declared before the clients because members are initialised in declaration order, and both
  // clients are built from svc.
  ServiceProcess svc{hostedOptions()};
  ApiClient alice = hostedAccount(svc, "alice");
  ApiClient bob = hostedAccount(svc, "bob");

  // Returns the raw body rather than parsed JSON so tests can compare bytes. A non-200 status is
  // recorded with the body as a non-fatal failure, and the body is still returned.
  std::string exportText(const ApiClient& c) {
    auto r = c.get("/api/project-export");
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body;
  }
};

// Taking objects by reference: a json::value parameter would bind to a temporary copy.
const json::object& at(const json::object& o, const char* key) { return o.at(key).as_object(); }
// Both helpers return references into the parsed file, so the caller must keep that file value
// alive while using the result.
const json::array& list(const json::object& o, const char* key) { return o.at(key).as_array(); }
// The json::value overloads let calls start from array elements or earlier results directly, as in
// list(doc, "sections") on documents[0].
const json::object& at(const json::value& v, const char* key) { return at(v.as_object(), key); }
const json::array& list(const json::value& v, const char* key) { return list(v.as_object(), key); }

}  // namespace

// An account that never saved settings has nothing to export: the route answers 404 with this
// message instead of an empty file.
TEST_F(ProjectFileTest, NoProjectNoFile) {
  auto r = alice.get("/api/project-export");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(errorOf(r), "Aucun projet à exporter.");
}

// Checks the shape of the file for the fixture project: top-level key order, renamed project
// fields, and rows named by their 1-based position in each list instead of by store id.
TEST_F(ProjectFileTest, ExportCarriesEveryRecordWithPositionsAsIds) {
  buildFullProject(svc, alice, accountIdOf(svc, "alice"));
  auto r = alice.get("/api/project-export");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.header("cache-control"), "no-store");
  auto file = r.json();
  const auto& root = file.as_object();

  // Keys are gathered in iteration order, so the comparison also pins the order in which they
  // appear in the file.
  std::vector<std::string> keys;
  for (const auto& [k, v] : root) keys.emplace_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"formatVersion", "exportedAt", "projet", "planning", "journal", "risques",
                                            "categoriesRisques", "numerotationRisques", "evaluation", "checklist",
                                            "documents"}));
  // The only version the importer accepts; the refusal test shows that 0, 2 and the text "1" are
  // turned away.
  EXPECT_EQ(root.at("formatVersion"), 1);

  const auto& projet = at(file, "projet");
  EXPECT_EQ(projet.at("nom"), "Gestion des stocks");
  EXPECT_EQ(projet.at("candidat"), "Léa Martin");
  EXPECT_EQ(projet.at("dateDebut"), "2026-03-02");
  EXPECT_EQ(projet.at("dateFin"), "2026-03-27");
  // The settings' project name leaves only under nom; the camel-case key must not appear as well.
  EXPECT_FALSE(projet.contains("projectName"));
  EXPECT_EQ(projet.at("totalHours"), 90.5);

  const auto& planning = at(file, "planning");
  const auto& tasks = list(planning, "taches");
  // The fixture created five tasks and deleted the last one, leaving four.
  ASSERT_EQ(tasks.size(), 4u);  // the deleted one is gone
  for (size_t i = 0; i < tasks.size(); ++i) {
    // Ids are positions: the task at index i carries id i + 1, whatever ids the store gave it.
    EXPECT_EQ(tasks[i].at("id"), static_cast<int64_t>(i + 1));
    EXPECT_FALSE(tasks[i].as_object().contains("sectionName"));
    EXPECT_FALSE(tasks[i].as_object().contains("phase"));
  }
  // Phases are numbered the same way: Analyse was created first (1), Développement second (2). The
  // third task, Remise du dossier, is in Développement and tied to the one milestone.
  EXPECT_EQ(tasks[0].at("sectionId"), 1);
  EXPECT_EQ(tasks[2].at("sectionId"), 2);
  EXPECT_EQ(tasks[2].at("milestoneId"), 1);
  // The fourth task lies after the project's end date and is still exported as it is.
  EXPECT_EQ(tasks[3].at("startDate"), "2026-04-14");
  const auto& deps = list(planning, "dependances");
  ASSERT_EQ(deps.size(), 2u);
  // The first dependency, delivery on reading, names tasks by position: Remise du dossier is 3,
  // Lire le cahier is 1.
  EXPECT_EQ(deps[0].at("taskId"), 3);
  EXPECT_EQ(deps[0].at("dependsOnTaskId"), 1);
  // The skip on 2026-03-04 stays even though Wednesdays stopped being worked after it was made.
  EXPECT_EQ(list(planning, "exceptions")[0].at("date"), "2026-03-04");
  EXPECT_EQ(list(planning, "joursMaladie").size(), 1u);
  const auto& baseline = list(planning, "baselines")[0].as_object();
  EXPECT_FALSE(baseline.contains("taskCount"));
  const auto& frozen = baseline.at("tasks").as_array();
  // The baseline was taken before the deletion, so it froze five tasks. The deleted task has no
  // position, so its entry keeps a null taskId.
  ASSERT_EQ(frozen.size(), 5u);
  size_t orphaned = 0;
  for (const auto& t : frozen)
    if (t.at("taskId").is_null()) ++orphaned;
  EXPECT_EQ(orphaned, 1u);

  const auto& risks = list(file, "risques");
  ASSERT_EQ(risks.size(), 2u);
  EXPECT_EQ(risks[0].at("title"), "Retard");  // register order
  EXPECT_EQ(risks[0].at("id"), 1);
  // The number travels as a bare integer. Retard was the third risk created (R-3), and the reorder
  // put it first.
  EXPECT_EQ(risks[0].at("riskNumber"), 3);
  EXPECT_EQ(risks[1].at("riskNumber"), 1);
  EXPECT_FALSE(risks[0].as_object().contains("beforeRiskLevel"));
  // The deleted R-2 is remembered: numbers go on after 3.
  EXPECT_EQ(at(file, "numerotationRisques").at("lastNumber"), 3);
  // The seven default categories a new project receives, as the minimal-file test also shows.
  EXPECT_EQ(list(file, "categoriesRisques").size(), 7u);
  const auto& criteria = list(at(file, "evaluation"), "criteres");
  ASSERT_EQ(criteria.size(), 2u);
  // The link to the deleted task is dropped; the others name task positions.
  EXPECT_EQ(criteria[0].at("linkedTaskIds"), (json::array{4, 1}));
  // A criterion with no links exports null, not an empty list.
  EXPECT_TRUE(criteria[1].at("linkedTaskIds").is_null());
  // The official list made with the project, then the two written into the store.
  const auto& checklist = list(file, "checklist");
  // Seven official items plus the two rows the fixture inserted give nine.
  ASSERT_EQ(checklist.size(), 9u);
  EXPECT_EQ(checklist[0].at("key"), "cahier_des_charges");
  EXPECT_EQ(checklist[6].at("key"), "presentation");
  EXPECT_EQ(checklist[7].at("label"), "Rapport");
  // Rows written straight into the store have no key, unlike the official items.
  EXPECT_TRUE(checklist[7].at("key").is_null());
  const auto& doc = list(file, "documents")[0];
  EXPECT_EQ(list(doc, "sections").size(), 2u);
  const auto& versions = list(doc, "versions");
  ASSERT_EQ(versions.size(), 2u);
  // Version 1 copied both sections, so its second copy points at section position 2.
  EXPECT_EQ(list(versions[0], "sections")[1].at("sectionId"), 2);
  // Version 2 holds only the copy inserted with a NULL section_id, which stays null in the file.
  EXPECT_TRUE(list(versions[1], "sections")[0].at("sectionId").is_null());
}

TEST_F(ProjectFileTest, RestoredProjectExportsTheSameText) {
  buildFullProject(svc, alice, accountIdOf(svc, "alice"));
  std::string first = exportText(alice);

  // Bob has a project of his own, replaced whole by Alice's.
  ASSERT_EQ(bob.put("/api/project-settings", validSettings()).status, 200);
  int64_t bobSection = createSection(bob, "À remplacer");
  createTask(bob, taskBody("Ancienne tâche", bobSection));
  // The body is Alice's exported text, sent unchanged.
  auto r = bob.post("/api/project-import", first);
  ASSERT_EQ(r.status, 200) << r.body;
  // The response counts what was restored per kind: 4 tasks, 2 phases, 2 journal entries, 1
  // document, 2 criteria.
  auto imported = objectOf(r).at("imported").as_object();
  EXPECT_EQ(imported.at("taches"), 4);
  EXPECT_EQ(imported.at("phases"), 2);
  EXPECT_EQ(imported.at("journal"), 2);
  EXPECT_EQ(imported.at("documents"), 1);
  EXPECT_EQ(imported.at("criteres"), 2);

  std::string second = exportText(bob);
  // Equal bytes apart from exportedAt: positions, order and values all survive the trip through
  // Bob's store.
  EXPECT_EQ(withoutExportedAt(second), withoutExportedAt(first));

  // The restored records are live records of Bob's: references name Bob's own rows.
  auto tasks = arrayOf(bob.get("/api/tasks"));
  ASSERT_EQ(tasks.size(), 4u);
  // Bob's real task ids, so every restored reference can be checked against his own rows.
  std::set<int64_t> taskIds;
  for (const auto& t : tasks) taskIds.insert(t.at("id").as_int64());
  for (const auto& d : arrayOf(bob.get("/api/task-dependencies"))) {
    EXPECT_TRUE(taskIds.count(d.at("taskId").as_int64()));
    EXPECT_TRUE(taskIds.count(d.at("dependsOnTaskId").as_int64()));
  }
  // Bob's earlier task is gone: the import replaced his project rather than merging into it.
  for (const auto& t : tasks) EXPECT_NE(t.at("title"), "Ancienne tâche");
  auto criteria = arrayOf(bob.get("/api/evaluation-criteria"));
  ASSERT_EQ(criteria.size(), 2u);
  // The API gives linkedTaskIds as a JSON string, so it is parsed a second time.
  auto links = json::parse(std::string(criteria[0].at("linkedTaskIds").as_string())).as_array();
  ASSERT_EQ(links.size(), 2u);
  for (const auto& id : links) EXPECT_TRUE(taskIds.count(id.as_int64()));

  // Risks keep their numbers, and the next one goes on after the highest ever given.
  auto risks = arrayOf(bob.get("/api/risks"));
  ASSERT_EQ(risks.size(), 2u);
  // Through the API the number carries its R- prefix; the register order Retard then Panne is
  // kept.
  EXPECT_EQ(risks[0].at("riskNumber"), "R-3");
  EXPECT_EQ(risks[1].at("riskNumber"), "R-1");
  // A new risk shows the counter came across: lastNumber 3 gives R-4, not a reused R-2 or R-3.
  auto next = bob.post("/api/risks", json::object{{"title", "Nouveau"},
                                                  {"category", "Technique"},
                                                  {"beforeSeverity", "Acceptable"},
                                                  {"beforeLikelihood", "Possible"},
                                                  {"afterSeverity", "Acceptable"},
                                                  {"afterLikelihood", "Possible"},
                                                  {"canContinue", "Oui"}});
  ASSERT_EQ(next.status, 201) << next.body;
  EXPECT_EQ(objectOf(next).at("riskNumber"), "R-4");
  ASSERT_EQ(bob.del("/api/risks/" + std::to_string(idOf(next))).status, 204);

  // Alice's project is untouched, and importing her own file again changes nothing.
  EXPECT_EQ(withoutExportedAt(exportText(alice)), withoutExportedAt(first));
  // Importing a file into the account it came from replaces the project with an equal one.
  ASSERT_EQ(alice.post("/api/project-import", first).status, 200);
  EXPECT_EQ(withoutExportedAt(exportText(alice)), withoutExportedAt(first));
}

TEST_F(ProjectFileTest, RefusedFilesChangeNothing) {
  buildFullProject(svc, alice, accountIdOf(svc, "alice"));
  // Parsed once; each case below edits its own copy.
  const json::value file = json::parse(exportText(alice));
  ASSERT_EQ(bob.put("/api/project-settings", validSettings()).status, 200);
  createSection(bob, "Section de Bob");
  // Bob's project before any refused import, compared again at the very end.
  const std::string before = withoutExportedAt(exportText(bob));

  // One message covers the required fields whether one is missing, empty or of the wrong kind;
  // version 0 also lands here, while 2 and "1" get their own message.
  const std::string missing =
      "Fichier invalide : il manque des champs requis (formatVersion, projet.nom, projet.candidat, "
      "projet.dateDebut, projet.dateFin).";
  // planning and task return references so each edit lands in the copy being changed.
  auto planning = [](json::value& f) -> json::object& { return f.as_object()["planning"].as_object(); };
  auto task = [&](json::value& f, size_t i) -> json::object& {
    return planning(f)["taches"].as_array()[i].as_object();
  };
  // name labels failures, change edits a fresh copy, and message is the exact error expected back.
  struct Case {
    const char* name;
    std::function<void(json::value&)> change;
    std::string message;
  };
  // Paths in messages use the file's own keys and 0-based indexes; ids quoted in them are the
  // file's positions.
  const std::vector<Case> cases = {
      {"no version", [](json::value& f) { f.as_object().erase("formatVersion"); }, missing},
      {"version 0", [](json::value& f) { f.as_object()["formatVersion"] = 0; }, missing},
      {"empty name", [](json::value& f) { f.as_object()["projet"].as_object()["nom"] = ""; }, missing},
      {"no end date", [](json::value& f) { f.as_object()["projet"].as_object().erase("dateFin"); }, missing},
      {"projet not an object", [](json::value& f) { f.as_object()["projet"] = json::array{}; }, missing},
      {"version 2", [](json::value& f) { f.as_object()["formatVersion"] = 2; },
       "Version de fichier non prise en charge."},
      {"version as text", [](json::value& f) { f.as_object()["formatVersion"] = "1"; },
       "Version de fichier non prise en charge."},
      {"end before start", [](json::value& f) { f.as_object()["projet"].as_object()["dateFin"] = "2026-03-01"; },
       "Fichier invalide : projet — La date de fin doit être après la date de début."},
      {"planning not an object", [](json::value& f) { f.as_object()["planning"] = "x"; },
       "Fichier invalide : planning — Ce champ doit être un objet."},
      {"unknown section", [&](json::value& f) { task(f, 1)["sectionId"] = 99; },
       "Fichier invalide : planning.taches[1].sectionId — Aucune phase n'a l'identifiant 99 dans ce fichier."},
      {"unknown milestone", [&](json::value& f) { task(f, 2)["milestoneId"] = 7; },
       "Fichier invalide : planning.taches[2].milestoneId — Aucun jalon n'a l'identifiant 7 dans ce fichier."},
      {"id twice", [&](json::value& f) { task(f, 3)["id"] = 1; },
       "Fichier invalide : planning.taches[3].id — L'identifiant 1 apparaît deux fois."},
      {"id missing", [&](json::value& f) { task(f, 0).erase("id"); },
       "Fichier invalide : planning.taches[0].id — L'identifiant doit être un nombre entier positif."},
      {"task rule", [&](json::value& f) { task(f, 0)["status"] = "fini"; },
       "Fichier invalide : planning.taches[0] — Statut inconnu : choisissez « todo », « in_progress », « blocked » "
       "ou « done »."},
      {"task end before start", [&](json::value& f) { task(f, 3)["endDate"] = "2026-04-01"; },
       "Fichier invalide : planning.taches[3] — La date de fin doit être après la date de début."},
      {"self-link",
       [&](json::value& f) {
         // The second dependency (task 4 on task 3) is made to point at itself.
         auto& d = planning(f)["dependances"].as_array()[1].as_object();
         d["dependsOnTaskId"] = d["taskId"];
       },
       "Fichier invalide : planning.dependances[1] — Une tâche ne peut pas dépendre d'elle-même."},
      {"cycle",
       [&](json::value& f) {
         // Adding 1 depends on 4 closes the loop 1 → 4 → 3 → 1 with the two existing dependencies;
         // it is reported at its own index 2.
         planning(f)["dependances"].as_array().push_back(
             json::object{{"id", 3}, {"taskId", 1}, {"dependsOnTaskId", 4}});
       },
       "Fichier invalide : planning.dependances[2] — Cette dépendance créerait un cycle."},
      {"exception on an unknown task",
       [&](json::value& f) { planning(f)["exceptions"].as_array()[0].as_object()["taskId"] = 12; },
       "Fichier invalide : planning.exceptions[0].taskId — Aucune tâche n'a l'identifiant 12 dans ce fichier."},
      {"sick day twice",
       [&](json::value& f) {
         // A second sick day on 2026-03-09, the date the fixture already holds.
         planning(f)["joursMaladie"].as_array().push_back(json::object{{"id", 2}, {"date", "2026-03-09"}});
       },
       "Fichier invalide : planning.joursMaladie[1] — Ce jour de maladie apparaît deux fois."},
      {"bad moment", [&](json::value& f) { task(f, 0)["createdAt"] = "hier"; },
       "Fichier invalide : planning.taches[0].createdAt — La date et l'heure doivent être au format ISO 8601 "
       "(aaaa-mm-jjThh:mm:ss)."},
      {"journal date",
       [](json::value& f) { f.as_object()["journal"].as_array()[1].as_object()["date"] = "2026-02-30"; },
       "Fichier invalide : journal[1] — La date n'est pas une date valide (aaaa-mm-jj)."},
      {"journal not a list", [](json::value& f) { f.as_object()["journal"] = json::object{}; },
       "Fichier invalide : journal — Ce champ doit être une liste."},
      {"risk severity",
       [](json::value& f) { f.as_object()["risques"].as_array()[0].as_object()["beforeSeverity"] = "Grave"; },
       "Fichier invalide : risques[0] — La gravité avant atténuation doit être « Acceptable », « Tolérable », "
       "« Indésirable » ou « Intolérable »."},
      {"risk number twice",
       [](json::value& f) { f.as_object()["risques"].as_array()[1].as_object()["riskNumber"] = "R-3"; },
       "Fichier invalide : risques[1].riskNumber — Le numéro R-3 apparaît deux fois."},
      {"risk number",
       [](json::value& f) { f.as_object()["risques"].as_array()[1].as_object()["riskNumber"] = "3b"; },
       "Fichier invalide : risques[1].riskNumber — Le numéro du risque doit être un nombre entier positif."},
      {"category twice, in other letters",
       [](json::value& f) {
         // The expected message shows names are compared regardless of letter case: FONCTIONNEL is
         // reported as a repeat.
         f.as_object()["categoriesRisques"].as_array()[1].as_object()["name"] = "FONCTIONNEL";
       },
       "Fichier invalide : categoriesRisques[1].name — La catégorie « FONCTIONNEL » apparaît deux fois."},
      {"criterion link",
       [](json::value& f) {
         // 9 is beyond the four task positions; the error points at element 1 of the list.
         f.as_object()["evaluation"].as_object()["criteres"].as_array()[0].as_object()["linkedTaskIds"] =
             json::array{1, 9};
       },
       "Fichier invalide : evaluation.criteres[0].linkedTaskIds[1] — Aucune tâche n'a l'identifiant 9 dans ce "
       "fichier."},
      {"criterion points",
       [](json::value& f) {
         // maxPoints above 10 is refused.
         f.as_object()["evaluation"].as_object()["criteres"].as_array()[1].as_object()["maxPoints"] = 11;
       },
       "Fichier invalide : evaluation.criteres[1] — Maximum 10 points."},
      {"checklist status",
       [](json::value& f) { f.as_object()["checklist"].as_array()[0].as_object()["status"] = "done"; },
       "Fichier invalide : checklist[0] — Statut inconnu : choisissez « todo », « in_progress », « ready » ou "
       "« validated »."},
      {"version number twice",
       [](json::value& f) {
         // Both versions now claim number 1.
         f.as_object()["documents"].as_array()[0].as_object()["versions"].as_array()[1].as_object()["versionNumber"] =
             1;
       },
       "Fichier invalide : documents[0].versions[1].versionNumber — La version 1 apparaît deux fois."},
      {"snapshot of an unknown section",
       [](json::value& f) {
         // The document has two sections, positions 1 and 2, so 3 names none.
         f.as_object()["documents"].as_array()[0].as_object()["versions"].as_array()[0].as_object()["sections"]
             .as_array()[0]
             .as_object()["sectionId"] = 3;
       },
       "Fichier invalide : documents[0].versions[0].sections[0].sectionId — Aucune section du document n'a "
       "l'identifiant 3 dans ce fichier."},
  };
  // Each case starts from an unmodified copy, so exactly one rule is broken per request.
  for (const auto& k : cases) {
    json::value changed = file;
    k.change(changed);
    auto r = bob.post("/api/project-import", changed);
    EXPECT_EQ(r.status, 400) << k.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.name;
  }
  // Cut-off JSON is refused with 400 as well.
  auto garbage = bob.post("/api/project-import", "{\"formatVersion\": 1, \"projet\": ");
  EXPECT_EQ(garbage.status, 400);
  // After every refusal Bob's export is unchanged, so no refused import left a partial change.
  EXPECT_EQ(withoutExportedAt(exportText(bob)), before);
}

TEST_F(ProjectFileTest, OlderOrHandWrittenFilesFillTheGaps) {
  // Only the keys the setup wizard itself checks: every list absent, moments missing.
  json::object file{{"formatVersion", 1},
                    {"projet", json::object{{"nom", "Projet minimal"},
                                            {"candidat", "Léa"},
                                            {"companyName", "Atelier SA"},
                                            {"dateDebut", "2026-05-04"},
                                            {"dateFin", "2026-05-29"}}},
                    {"planning", json::object{{"phases", json::array{json::object{{"id", 7}, {"name", "Analyse"}}}},
                                              {"taches", json::array{json::object{{"id", 3},
                                                                                  {"sectionId", 7},
                                                                                  {"title", "Lire"},
                                                                                  {"startDate", "2026-05-04"}}}}}}};
  // Sent to Alice, who has no project yet.
  auto r = alice.post("/api/project-import", file);
  ASSERT_EQ(r.status, 200) << r.body;
  auto settings = objectOf(alice.get("/api/project-settings"));
  EXPECT_EQ(settings.at("projectName"), "Projet minimal");
  // A file without a methodology gets hermes.
  EXPECT_EQ(settings.at("methodology"), "hermes");
  auto tasks = arrayOf(alice.get("/api/tasks"));
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].at("sectionName"), "Analyse");
  // A task with only a start date ends on that same day.
  EXPECT_EQ(tasks[0].at("endDate"), "2026-05-04");
  // A missing createdAt is filled in rather than left empty.
  EXPECT_FALSE(std::string(tasks[0].at("createdAt").as_string()).empty());
  // A file without a checklist leaves the project the official one, planned on its window.
  auto checklist = arrayOf(alice.get("/api/checklist"));
  // The seven official items, the first planned on the start date, the last on the end date.
  ASSERT_EQ(checklist.size(), 7u);
  EXPECT_EQ(checklist[0].at("plannedDate"), "2026-05-04");
  EXPECT_EQ(checklist[6].at("plannedDate"), "2026-05-29");
  // A project without categories gets the default ones, as a new project does.
  EXPECT_EQ(countOf(alice, "/api/risk-categories"), 7u);
}

TEST_F(ProjectFileTest, ImportTakesLargeFilesUpToItsOwnLimit) {
  ASSERT_EQ(alice.put("/api/project-settings", validSettings()).status, 200);
  auto file = json::parse(exportText(alice));
  // Over the service's ordinary 10 MiB limit, well under the file's own; each section within
  // its own limit.
  std::string text = "<p>" + std::string((2u << 20) - 100, 'a') + "</p>";
  json::array sections;
  for (int i = 1; i <= 6; ++i)
    sections.push_back(json::object{{"id", i}, {"title", "Partie " + std::to_string(i)}, {"content", text}});
  file.as_object()["documents"] = json::array{json::object{
      {"id", 1}, {"title", "Rapport"}, {"type", "rapport"}, {"status", "draft"}, {"sections", sections}}};
  auto big = alice.post("/api/project-import", file);
  ASSERT_EQ(big.status, 200) << big.body.substr(0, 300);
  auto back = json::parse(exportText(alice));
  EXPECT_EQ(back.at("documents").at(0).at("sections").at(5).at("content").as_string(), text);

  // 65 << 20 is 65 MiB of filler, over the import route's own limit, so 413.
  std::string tooBig = R"({"formatVersion":1,"journal":")" + std::string(65 << 20, 'a') + R"("})";
  auto refused = alice.post("/api/project-import", tooBig);
  EXPECT_EQ(refused.status, 413);
  // The refused body changed nothing: the document count matches the earlier export.
  EXPECT_EQ(back.at("documents").as_array().size(), json::parse(exportText(alice)).at("documents").as_array().size());
  // Other routes keep the ordinary limit.
  std::string overDefault = R"({"projectName":")" + std::string(11 << 20, 'a') + R"("})";
  EXPECT_EQ(alice.put("/api/project-settings", overDefault).status, 413);
}
