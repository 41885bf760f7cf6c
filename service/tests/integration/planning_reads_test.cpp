// What the chart reads besides tasks and sections: sick days, recurrence exceptions and
// baselines, each kept within its account.

#include "planning_fixture.hpp"

using namespace orvane::testing;

namespace {

// A daily task from Monday 2 to Friday 13 March 2026.
int64_t dailyTask(const ApiClient& c, int64_t section) {
  // The task spans two working weeks, so the weekday, start and end limits can all be tested.
  // Returns createTask's id, or 0 when creation fails.
  auto body = taskBody("Journal de travail", section, "2026-03-02");
  body["endDate"] = "2026-03-13";
  body["isRecurring"] = true;
  return createTask(c, body);
}

HttpResponse except(const ApiClient& c, json::object body) {
  // Returns the raw response so that callers can check the status and error text themselves.
  return c.post("/api/task-recurrence-exceptions", body);
}

}  // namespace

TEST(PlanningReads, SickDaysAreListedByDateForTheirAccountOnly) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  // Marking a day belongs to the chart's editing; the rows are written directly here.
  storeExec(svc,
            "INSERT INTO sick_days (account_id, date, created_at) SELECT id, '2026-03-10', '2026-03-10T08:00:00Z' "
            "FROM accounts WHERE email = 'alice@example.test'; "
            "INSERT INTO sick_days (account_id, date, created_at) SELECT id, '2026-03-04', '2026-03-04T08:00:00Z' "
            "FROM accounts WHERE email = 'alice@example.test';");
  // The 10th was inserted before the 4th, so the 4th coming first shows that the list is ordered
  // by date rather than by insertion.
  auto list = arrayOf(alice.get("/api/sick-days"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].as_object().at("date"), "2026-03-04");
  EXPECT_GT(list[0].as_object().at("id").as_int64(), 0);
  EXPECT_EQ(list[1].as_object().at("date"), "2026-03-10");
  // Bob's account sees none of Alice's rows.
  EXPECT_EQ(countOf(bob, "/api/sick-days"), 0u);
}

TEST(PlanningReads, RecurrenceExceptionsSkipOverrideReplaceAndRestore) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t task = dailyTask(c, createSection(c, "Documentation"));

  auto skip = except(c, json::object{{"taskId", task}, {"date", "2026-03-04"}, {"type", "skip"}, {"title", "ignoré"}});
  ASSERT_EQ(skip.status, 201) << skip.body;
  EXPECT_TRUE(objectOf(skip).at("title").is_null());  // a skip carries no override

  // An override may set some fields and leave others null. A null status is stored as null, not
  // replaced by the task's status.
  auto override = except(c, json::object{{"taskId", task},
                                         {"date", "2026-03-05"},
                                         {"type", "override"},
                                         {"title", "Journal (court)"},
                                         {"startTime", "16:00"},
                                         {"estimatedMinutes", 30},
                                         {"status", nullptr},
                                         {"progress", 50}});
  ASSERT_EQ(override.status, 201) << override.body;
  auto list = arrayOf(c.get("/api/task-recurrence-exceptions"));
  ASSERT_EQ(list.size(), 2u);
  // list[1] is the override on the 5th; the skip on the 4th comes first.
  auto o = list[1].as_object();
  EXPECT_EQ(o.at("taskId").as_int64(), task);
  EXPECT_EQ(o.at("date"), "2026-03-05");
  EXPECT_EQ(o.at("type"), "override");
  EXPECT_EQ(o.at("title"), "Journal (court)");
  EXPECT_EQ(o.at("startTime"), "16:00");
  EXPECT_EQ(o.at("estimatedMinutes").as_int64(), 30);
  EXPECT_TRUE(o.at("status").is_null());
  EXPECT_EQ(o.at("progress").as_int64(), 50);

  // A second exception on the same day replaces the first.
  auto again = except(c, json::object{{"taskId", task}, {"date", "2026-03-04"}, {"type", "override"}});
  ASSERT_EQ(again.status, 201);
  list = arrayOf(c.get("/api/task-recurrence-exceptions"));
  // The same task and day replace the skip on the 4th: the count stays 2, and that day is now an
  // override.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].as_object().at("type"), "override");

  // Deleting the replacing exception removes that day entirely, leaving only the override on the
  // 5th.
  std::string path = "/api/task-recurrence-exceptions/" + std::to_string(idOf(again));
  EXPECT_EQ(c.del(path).status, 204);
  EXPECT_EQ(c.del(path).status, 404);
  EXPECT_EQ(countOf(c, "/api/task-recurrence-exceptions"), 1u);
}

TEST(PlanningReads, RecurrenceExceptionsOnlyFitOccurrencesOfDailyTasks) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Documentation");
  int64_t task = dailyTask(c, section);
  int64_t plain = createTask(c, taskBody("Tâche simple", section));
  // Each case breaks one rule of an otherwise valid request. All give 400 except an unknown task,
  // which gives 404.
  struct Case {
    const char* what;
    json::object body;
    int status;
  } cases[] = {
      {"not a daily task", {{"taskId", plain}, {"date", "2026-03-02"}, {"type", "skip"}}, 400},
      {"a Saturday", {{"taskId", task}, {"date", "2026-03-07"}, {"type", "skip"}}, 400},
      {"before the start", {{"taskId", task}, {"date", "2026-02-27"}, {"type", "skip"}}, 400},
      {"after the end", {{"taskId", task}, {"date", "2026-03-16"}, {"type", "skip"}}, 400},
      {"impossible date", {{"taskId", task}, {"date", "2026-03-32"}, {"type", "skip"}}, 400},
      {"unknown type", {{"taskId", task}, {"date", "2026-03-02"}, {"type", "move"}}, 400},
      {"unknown status", {{"taskId", task}, {"date", "2026-03-02"}, {"type", "override"}, {"status", "late"}}, 400},
      {"progress out of range",
       {{"taskId", task}, {"date", "2026-03-02"}, {"type", "override"}, {"progress", 120}}, 400},
      {"bad clock", {{"taskId", task}, {"date", "2026-03-02"}, {"type", "override"}, {"startTime", "8h"}}, 400},
      {"missing task", {{"taskId", 999999}, {"date", "2026-03-02"}, {"type", "skip"}}, 404},
  };
  // Every refusal must also carry an error text, not just a status.
  for (const auto& k : cases) {
    auto r = except(c, k.body);
    EXPECT_EQ(r.status, k.status) << k.what << ": " << r.body;
    EXPECT_FALSE(errorOf(r).empty());
  }
  // None of the refused requests stored an exception.
  EXPECT_EQ(countOf(c, "/api/task-recurrence-exceptions"), 0u);

  // With no excluded weekday, Saturday is an occurrence like any other day.
  auto settings = validSettings();
  settings["excludedDays"] = json::array{};
  ASSERT_EQ(c.put("/api/project-settings", settings).status, 200);
  EXPECT_EQ(except(c, json::object{{"taskId", task}, {"date", "2026-03-07"}, {"type", "skip"}}).status, 201);
}

// No occurrence is drawn outside the TPI window, so no exception is stored there; the window
// grows with the project's end.
TEST(PlanningReads, RecurrenceExceptionsStayInsideTheTpiWindow) {
  // The window from the 3rd to the 10th lies inside the task's 2nd to 13th, so the task has days
  // on both sides of it.
  ServiceProcess svc;
  auto c = desktopClient(svc);
  auto settings = validSettings();
  settings["startDate"] = "2026-03-03";
  settings["endDate"] = "2026-03-10";
  ASSERT_EQ(c.put("/api/project-settings", settings).status, 200);
  int64_t task = dailyTask(c, createSection(c, "Documentation"));  // 2 to 13 March

  // The 2nd falls before the window, and the 11th and 13th fall after it. All three are weekdays
  // of the task, yet they are refused with the window message.
  for (const char* date : {"2026-03-02", "2026-03-11", "2026-03-13"}) {
    auto r = except(c, json::object{{"taskId", task}, {"date", date}, {"type", "skip"}});
    EXPECT_EQ(r.status, 400) << date;
    EXPECT_EQ(errorOf(r), "Ce jour est en dehors de la période du TPI.") << date;
  }
  EXPECT_EQ(countOf(c, "/api/task-recurrence-exceptions"), 0u);
  for (const char* date : {"2026-03-03", "2026-03-10"})
    EXPECT_EQ(except(c, json::object{{"taskId", task}, {"date", date}, {"type", "skip"}}).status, 201) << date;

  // Both ends of the window count; moving the end takes the day in.
  ASSERT_EQ(c.put("/api/project-settings", json::object{{"endDate", "2026-03-13"}}).status, 200);
  auto r = except(c, json::object{{"taskId", task}, {"date", "2026-03-13"}, {"type", "override"}, {"title", "Bilan"}});
  EXPECT_EQ(r.status, 201) << r.body;
  // The count of 3 is the 3rd, the 10th and now the 13th.
  EXPECT_EQ(countOf(c, "/api/task-recurrence-exceptions"), 3u);
}

TEST(PlanningReads, BaselinesFreezeTheTasksAndOutliveThem) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Réalisation");
  // Coder gets a non-default start time, minutes and progress, so the frozen copy can be compared
  // field by field.
  auto body = taskBody("Coder", section, "2026-03-02");
  body["endDate"] = "2026-03-04";
  body["startTime"] = "08:00";
  body["estimatedMinutes"] = 900;
  body["progress"] = 20;
  int64_t coder = createTask(c, body);
  int64_t tester = createTask(c, taskBody("Tester", section, "2026-03-05"));

  // Each refused name leaves no baseline, as the zero count below shows.
  EXPECT_EQ(errorOf(c.post("/api/baselines", json::object{{"name", "  "}})), "Le nom de la baseline est requis.");
  // 200 characters, accented ones included, and no more.
  std::string longest;
  // 200 "é" are 400 bytes. Adding one "e" makes 201 characters, which is refused, so the limit
  // counts characters.
  for (int i = 0; i < 200; ++i) longest += "é";
  EXPECT_EQ(errorOf(c.post("/api/baselines", json::object{{"name", longest + "e"}})),
            "Le nom de la baseline est trop long (200 caractères au plus).");
  EXPECT_EQ(countOf(c, "/api/baselines"), 0u);
  auto created = c.post("/api/baselines", json::object{{"name", "Plan initial"}});
  ASSERT_EQ(created.status, 201) << created.body;
  // taskCount is the number of tasks copied at creation, here both of them.
  EXPECT_EQ(objectOf(created).at("taskCount").as_int64(), 2);
  int64_t baseline = idOf(created);

  // Later changes and deletions do not touch the frozen copy.
  ASSERT_EQ(c.put("/api/tasks/" + std::to_string(coder), json::object{{"progress", 80}, {"endDate", "2026-03-06"}})
                .status,
            200);
  ASSERT_EQ(c.del("/api/tasks/" + std::to_string(tester)).status, 204);

  // Surrounding spaces are trimmed before the length check, so 200 characters plus padding are
  // accepted. This baseline is then deleted so only the first remains.
  auto accented = c.post("/api/baselines", json::object{{"name", "  " + longest + " "}});
  ASSERT_EQ(accented.status, 201) << accented.body;
  EXPECT_EQ(objectOf(accented).at("name"), longest.c_str());
  ASSERT_EQ(c.del("/api/baselines/" + std::to_string(idOf(accented))).status, 204);

  auto list = arrayOf(c.get("/api/baselines"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].as_object().at("name"), "Plan initial");
  EXPECT_EQ(list[0].as_object().at("taskCount").as_int64(), 2);
  // The list gives summaries only; the task rows come from the single-baseline read.
  EXPECT_FALSE(list[0].as_object().contains("tasks"));

  auto one = objectOf(c.get("/api/baselines/" + std::to_string(baseline)));
  auto tasks = one.at("tasks").as_array();
  ASSERT_EQ(tasks.size(), 2u);
  auto first = tasks[0].as_object();
  // Coder's row keeps its values from snapshot time, not the later progress of 80 and the end on
  // the 6th.
  EXPECT_EQ(first.at("taskId").as_int64(), coder);
  EXPECT_EQ(first.at("taskTitle"), "Coder");
  EXPECT_EQ(first.at("startDate"), "2026-03-02");
  EXPECT_EQ(first.at("endDate"), "2026-03-04");
  EXPECT_EQ(first.at("startTime"), "08:00");
  EXPECT_EQ(first.at("estimatedMinutes").as_int64(), 900);
  EXPECT_EQ(first.at("progress").as_int64(), 20);
  auto second = tasks[1].as_object();
  // The deleted Tester's row survives with a null taskId but keeps its copied title.
  EXPECT_TRUE(second.at("taskId").is_null());
  EXPECT_EQ(second.at("taskTitle"), "Tester");

  std::string path = "/api/baselines/" + std::to_string(baseline);
  // Deleting the baseline makes its read return 404 and empties the list.
  EXPECT_EQ(c.del(path).status, 204);
  EXPECT_EQ(c.get(path).status, 404);
  EXPECT_EQ(countOf(c, "/api/baselines"), 0u);
}

TEST(PlanningReads, ExceptionsAndBaselinesOfAnotherAccountAreOutOfReach) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  // Alice owns a daily task, one skip on it and one baseline; Bob then tries to reach each of
  // them.
  int64_t task = dailyTask(alice, createSection(alice, "Documentation"));
  auto e = except(alice, json::object{{"taskId", task}, {"date", "2026-03-03"}, {"type", "skip"}});
  ASSERT_EQ(e.status, 201);
  int64_t baseline = idOf(alice.post("/api/baselines", json::object{{"name", "Plan"}}));

  // Bob's exception on Alice's task gets 404, as for a task that does not exist.
  EXPECT_EQ(except(bob, json::object{{"taskId", task}, {"date", "2026-03-04"}, {"type", "skip"}}).status, 404);
  EXPECT_EQ(bob.del("/api/task-recurrence-exceptions/" + std::to_string(idOf(e))).status, 404);
  EXPECT_EQ(countOf(bob, "/api/task-recurrence-exceptions"), 0u);
  EXPECT_EQ(bob.get("/api/baselines/" + std::to_string(baseline)).status, 404);
  EXPECT_EQ(bob.del("/api/baselines/" + std::to_string(baseline)).status, 404);
  EXPECT_EQ(countOf(bob, "/api/baselines"), 0u);
  // Bob's baseline freezes only his own (empty) planning.
  EXPECT_EQ(objectOf(bob.post("/api/baselines", json::object{{"name", "Vide"}})).at("taskCount").as_int64(), 0);
  // Bob's attempts left Alice with exactly her one exception and one baseline.
  EXPECT_EQ(countOf(alice, "/api/task-recurrence-exceptions"), 1u);
  EXPECT_EQ(countOf(alice, "/api/baselines"), 1u);
}
