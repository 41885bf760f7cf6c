// desktop-api --copy-database: a hosted SQLite folder moved into an empty PostgreSQL database.

#include "integration/auth_fixture.hpp"

#include <vector>

using namespace orvane::testing;

namespace {

namespace json = boost::json;

// Each route is read for both accounts before and after the copy, and the two sets of answers must
// match.
const std::vector<std::string> kLists = {
    "/api/project-settings", "/api/sections",       "/api/tasks",         "/api/milestones",
    "/api/task-dependencies", "/api/sick-days",     "/api/baselines",     "/api/evaluation-criteria",
    "/api/task-recurrence-exceptions", "/api/risks", "/api/risk-categories", "/api/journal", "/api/work-timer",
};

json::object riskBody(const std::string& title) {
  return json::object{{"title", title},           {"category", "Technique"},     {"beforeSeverity", "Tolérable"},
                      {"beforeLikelihood", "Possible"}, {"afterSeverity", "Acceptable"}, {"afterLikelihood", "Possible"},
                      {"canContinue", "Oui"}};
}

int64_t post(const ApiClient& c, const std::string& path, json::object body) {
  auto r = c.post(path, body);
  EXPECT_EQ(r.status, 201) << path << " " << r.body;
  return r.status == 201 ? r.json().as_object().at("id").as_int64() : 0;
}

json::object task(const std::string& title, int64_t section, const std::string& date) {
  return json::object{{"title", title}, {"sectionId", section}, {"startDate", date}, {"endDate", date},
                      {"estimatedMinutes", 90}};
}

}  // namespace

TEST(CopyDatabase, SeededFolderAnswersTheSameFromPostgres) {
  if (!testsUsePostgres()) GTEST_SKIP() << "needs the PostgreSQL of the test run";
  // The source: a hosted service on its SQLite file, whatever the engine of this run.
  auto sqliteOptions = hostedOptions();
  // With an empty database URL the source service keeps its data in the SQLite file of its data
  // folder, which is what the copy reads.
  sqliteOptions.env["DATABASE_URL"] = "";
  auto source = std::make_unique<ServiceProcess>(sqliteOptions);
  auto ana = verifiedAccount(*source, "Ana Keller", "ana@example.ch");
  auto bob = verifiedAccount(*source, "Bob Meier", "bob@example.ch");
  ASSERT_EQ(ana.put("/api/project-settings", json::value(validSettings())).status, 200);
  ASSERT_EQ(bob.put("/api/project-settings", json::value(validSettings())).status, 200);
  int64_t analyse = post(ana, "/api/sections", {{"name", "Analyse"}, {"phase", "conception"}});
  int64_t first = post(ana, "/api/tasks", task("Lire le cahier des charges", analyse, "2026-03-02"));
  int64_t second = post(ana, "/api/tasks", task("Écrire l'analyse « métier »", analyse, "2026-03-03"));
  post(ana, "/api/task-dependencies", {{"taskId", second}, {"dependsOnTaskId", first}});
  post(ana, "/api/milestones", {{"name", "Remise"}, {"date", "2026-03-06"}, {"color", "#f59e0b"}});
  post(bob, "/api/sections", {{"name", "Réalisation"}, {"phase", "realisation"}});
  post(ana, "/api/risks", riskBody("Panne"));
  // A risk is created and then deleted so that the numbering after the copy has to take a number
  // already given into account.
  int64_t dropped = post(ana, "/api/risks", riskBody("Écarté"));
  ASSERT_EQ(ana.del("/api/risks/" + std::to_string(dropped)).status, 204);
  post(ana, "/api/journal",
       {{"date", "2026-03-02"}, {"content", "Lecture du cahier des charges"}, {"durationMinutes", 90},
        {"startTime", "08:00"}});
  ASSERT_EQ(ana.post("/api/work-timer", json::object{{"startedAt", 1772438400123}, {"phase", "conception"}}).status,
            201);
  // Feedback, one of them from an account deleted since: its author is gone, the report stays.
  json::object report{{"type", "bug"}, {"title", "Le glisser saute"}, {"description", "Sur le Gantt."}};
  int64_t reportId = post(ana, "/api/feedback", report);
  auto cleo = verifiedAccount(*source, "Cleo Rossi", "cleo@example.ch");
  post(cleo, "/api/feedback", report);
  // Deleting this account leaves its report in place with no author, which the copy has to carry
  // over as well.
  ASSERT_EQ(cleo.del("/api/account").status, 200);
  std::map<std::string, std::string> before;
  // Both accounts' answers are joined into one text, so rows that move from one account to the
  // other during the copy also show.
  for (const auto& path : kLists) before[path] = ana.get(path).body + "\n" + bob.get(path).body;
  // The export time differs from call to call, so it is removed before comparing.
  auto exportedBefore = [&] {
    auto file = ana.get("/api/project-export").json().as_object();
    file.erase("exportedAt");
    return json::serialize(file);
  }();
  fs::path dataDir = source->dataDir();
  // The source is stopped before the copy, so the copy reads a folder that no process is still
  // writing.
  source->stop();

  std::string url = TestDatabases::instance().create();
  auto copy = runToExit({{"DATA_DIR", dataDir.string()}}, 60, {"--copy-database", url});
  ASSERT_EQ(copy.exitCode, 0) << copy.stderrText;
  // The counts printed per table match what was seeded: two tasks, and two feedback reports
  // including the one whose author was deleted.
  EXPECT_NE(copy.stdoutText.find("tasks: 2"), std::string::npos) << copy.stdoutText;
  EXPECT_NE(copy.stdoutText.find("feedback: 2"), std::string::npos) << copy.stdoutText;

  auto options = hostedOptions();
  options.env["DATABASE_URL"] = url;
  ServiceProcess hosted(options);
  // The old session cookies are reused, so the sessions must have been copied along with the data.
  ApiClient anaThere(hosted, ana.cookie()), bobThere(hosted, bob.cookie());  // sessions moved too
  for (const auto& path : kLists)
    EXPECT_EQ(anaThere.get(path).body + "\n" + bobThere.get(path).body, before[path]) << path;
  // The whole project file too, but for the moment it was made.
  auto exported = [](const ApiClient& c) {
    auto file = c.get("/api/project-export").json().as_object();
    file.erase("exportedAt");
    return json::serialize(file);
  };
  EXPECT_EQ(exported(anaThere), exportedBefore);

  // A second copy into the same database is refused and changes nothing.
  auto again = runToExit({{"DATA_DIR", dataDir.string()}}, 60, {"--copy-database", url});
  EXPECT_NE(again.exitCode, 0);
  EXPECT_NE(again.stderrText.find("déjà des données"), std::string::npos) << again.stderrText;
  EXPECT_EQ(anaThere.get("/api/tasks").body + "\n" + bobThere.get("/api/tasks").body, before["/api/tasks"]);

  // New records continue after the copied ids.
  int64_t third = post(anaThere, "/api/tasks", task("Tester", analyse, "2026-03-04"));
  EXPECT_GT(third, second);
  // Risk numbers go on after the last one given, the deleted R-2 included.
  auto risk = anaThere.post("/api/risks", riskBody("Nouveau"));
  ASSERT_EQ(risk.status, 201) << risk.body;
  // Two risks were numbered before the copy, the second one deleted, so the next number is the
  // third and the deleted number is not given again.
  EXPECT_EQ(risk.json().at("riskNumber"), "R-3");
  // Exactly one report is left with no account: the one whose author deleted their account.
  EXPECT_EQ(postgresOutput(url, "SELECT COUNT(*) FROM feedback WHERE account_id IS NULL"), "1");
  // The bound is one past the first report, since the deleted account's report came right after
  // it; the new id has to come after both.
  EXPECT_GT(post(anaThere, "/api/feedback", report), reportId + 1);
}

TEST(CopyDatabase, RefusedWithoutASourceOrATarget) {
  TempDir dir;
  // The data folder does not exist, so there is no source database to copy.
  auto noSource = runToExit({{"DATA_DIR", (dir.path() / "vide").string()}}, 20,
                            {"--copy-database", "postgresql://orvane@/postgres"});
  EXPECT_EQ(noSource.exitCode, 1);
  EXPECT_NE(noSource.stderrText.find("aucune base de données à copier"), std::string::npos) << noSource.stderrText;
  // The flag is given without a target URL, which is refused before anything is read.
  auto noTarget = runToExit({{"DATA_DIR", dir.path().string()}}, 20, {"--copy-database"});
  EXPECT_EQ(noTarget.exitCode, 1);
  EXPECT_NE(noTarget.stderrText.find("--copy-database attend"), std::string::npos) << noTarget.stderrText;
}
