// Tasks through the real service: the stored record, the rules applied to every write, the
// listing order and the account boundary.

#include "planning_fixture.hpp"

#include <atomic>
#include <thread>

using namespace orvane::testing;

namespace {

// Searches a listing by id; when the id is absent it records a failure naming it and returns an
// empty object, so the field lookups that follow fail as well.
json::object findById(const json::array& list, int64_t id) {
  for (const auto& v : list)
    if (v.as_object().at("id").as_int64() == id) return v.as_object();
  ADD_FAILURE() << "no record " << id;
  return {};
}

}  // namespace

TEST(Tasks, CreateAnswersTheStoredTaskWithItsSectionAndAppendsToTheSection) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Analyse", "initialisation");

  // The fixture's body is valid on its own; a start time and an assignee padded with spaces are
  // added to check that both are stored, the assignee trimmed.
  auto body = taskBody("Recueillir les besoins", section);
  body["startTime"] = "08:30";
  body["assignee"] = "  Léa Martin ";
  auto r = c.post("/api/tasks", body);
  ASSERT_EQ(r.status, 201) << r.body;
  auto t = objectOf(r);
  // The answer is the stored record: the section's name and phase are joined in, and unset
  // optional links come back as JSON null rather than being left out.
  EXPECT_GT(t.at("id").as_int64(), 0);
  EXPECT_EQ(t.at("title"), "Recueillir les besoins");
  EXPECT_EQ(t.at("sectionId").as_int64(), section);
  EXPECT_EQ(t.at("sectionName"), "Analyse");
  EXPECT_EQ(t.at("phase"), "initialisation");
  EXPECT_EQ(t.at("startTime"), "08:30");
  EXPECT_EQ(t.at("assignee"), "Léa Martin");
  // The first task of a section takes order 0.
  EXPECT_EQ(t.at("order").as_int64(), 0);
  EXPECT_TRUE(t.at("milestoneId").is_null());
  EXPECT_TRUE(t.at("recurrenceRule").is_null());
  EXPECT_EQ(t.at("isMilestone"), false);
  EXPECT_FALSE(t.at("createdAt").as_string().empty());

  // The next task of the same section comes after it; another section starts at 0.
  int64_t second = createTask(c, taskBody("Interviewer le client", section));
  int64_t other = createSection(c, "Conception");
  int64_t third = createTask(c, taskBody("Maquettes", other));
  auto list = arrayOf(c.get("/api/tasks"));
  // Order counts per section: the second task in "Analyse" gets 1, while the first task of the new
  // section starts again at 0.
  EXPECT_EQ(findById(list, second).at("order").as_int64(), 1);
  EXPECT_EQ(findById(list, third).at("order").as_int64(), 0);
}

TEST(Tasks, RefusesBadInputWithAFrenchSentenceAndStoresNothing) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Analyse");
  // Each case overwrites one key of an otherwise valid body, so a 400 can only come from that key;
  // the missing-title case sends null.
  struct Case {
    const char* what;
    const char* key;
    json::value value;
  } cases[] = {
      {"missing title", "title", nullptr},
      {"blank title", "title", "   "},
      {"impossible date", "startDate", "2026-02-30"},
      {"date with time", "endDate", "2026-03-02T10:00:00Z"},
      {"end before start", "endDate", "2026-03-01"},
      {"unknown status", "status", "finished"},
      {"unknown priority", "priority", "urgent"},
      {"bad clock", "startTime", "24:00"},
      {"negative estimate", "estimatedMinutes", -5},
      {"fractional estimate", "estimatedMinutes", 1.5},
      {"progress above 100", "progress", 101},
      {"unknown section", "sectionId", 9999},
      {"unknown recurrence", "recurrenceRule", "weekly"},
      {"unknown milestone", "milestoneId", "42"},
      {"wrong type", "isMilestone", "yes"},
  };
  // Only a non-empty error is required here; the exact sentence is checked just for malformed JSON
  // and for an end before the start.
  for (const auto& k : cases) {
    auto body = taskBody("Tâche valide", section);
    body[k.key] = k.value;
    auto r = c.post("/api/tasks", body);
    EXPECT_EQ(r.status, 400) << k.what << ": " << r.body;
    EXPECT_FALSE(errorOf(r).empty()) << k.what;
  }
  // No refused write may have stored a task.
  EXPECT_EQ(countOf(c, "/api/tasks"), 0u);
  // A std::string body goes out as raw text, so the service receives unparsable JSON instead of an
  // object.
  EXPECT_EQ(errorOf(c.post("/api/tasks", std::string("{not json"))), "Le corps de la requête n'est pas un JSON valide.");

  auto early = taskBody("Tâche valide", section);
  // The default start, 2 March as the milestone test below shows, comes after this end of 1 March.
  early["endDate"] = "2026-03-01";
  EXPECT_EQ(errorOf(c.post("/api/tasks", early)), "La date de fin doit être après la date de début.");
}

TEST(Tasks, WritesBringTheRecordToItsConsistentForm) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Réalisation", "realisation");

  // 100 % means done, even when another status is sent.
  auto full = taskBody("Coder le module", section);
  // Progress 100 wins over the status sent: in_progress is stored as done.
  full["status"] = "in_progress";
  full["progress"] = 100;
  EXPECT_EQ(objectOf(c.post("/api/tasks", full)).at("status"), "done");

  // A milestone lies on its start day without effort, whatever else was sent.
  auto milestone = taskBody("Remise", section);
  // The end and estimate sent for a milestone are replaced: the end becomes the start, 2 March,
  // and the estimate 0.
  milestone["isMilestone"] = true;
  milestone["endDate"] = "2026-03-06";
  milestone["estimatedMinutes"] = 120;
  auto m = objectOf(c.post("/api/tasks", milestone));
  EXPECT_EQ(m.at("endDate"), "2026-03-02");
  EXPECT_EQ(m.at("estimatedMinutes").as_int64(), 0);

  // The daily rule follows the recurring flag both ways.
  auto daily = taskBody("Journal de travail", section);
  daily["endDate"] = "2026-03-13";
  // Recurring with a null rule still gets the daily rule; clearing the flag on update sets the
  // rule back to null.
  daily["isRecurring"] = true;
  daily["recurrenceRule"] = nullptr;
  auto d = objectOf(c.post("/api/tasks", daily));
  EXPECT_EQ(d.at("recurrenceRule"), "daily");
  auto off = c.put("/api/tasks/" + std::to_string(d.at("id").as_int64()), json::object{{"isRecurring", false}});
  ASSERT_EQ(off.status, 200) << off.body;
  EXPECT_TRUE(objectOf(off).at("recurrenceRule").is_null());

  // A task cannot be both a milestone and recurring, so sending both flags is refused.
  auto both = taskBody("Les deux", section);
  both["isMilestone"] = true;
  both["isRecurring"] = true;
  EXPECT_EQ(c.post("/api/tasks", both).status, 400);
}

TEST(Tasks, UpdateChangesOnlyTheSentFieldsAndChecksTheMergedRecord) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Tests", "realisation");
  // Starts 4 March, ends 6 March, with an assignee and a time, so the partial update can show that
  // they survive.
  auto body = taskBody("Tests unitaires", section, "2026-03-04");
  body["endDate"] = "2026-03-06";
  body["assignee"] = "Léa";
  body["startTime"] = "09:00";
  int64_t id = createTask(c, body);
  std::string path = "/api/tasks/" + std::to_string(id);

  // Only progress and status are sent; every other field keeps its stored value.
  auto r = c.put(path, json::object{{"progress", 40}, {"status", "in_progress"}});
  ASSERT_EQ(r.status, 200) << r.body;
  auto t = objectOf(r);
  EXPECT_EQ(t.at("progress").as_int64(), 40);
  EXPECT_EQ(t.at("title"), "Tests unitaires");
  EXPECT_EQ(t.at("assignee"), "Léa");
  EXPECT_EQ(t.at("startTime"), "09:00");
  EXPECT_EQ(t.at("endDate"), "2026-03-06");

  // An end before the stored start is refused and the task stays as it was.
  auto bad = c.put(path, json::object{{"endDate", "2026-03-03"}, {"title", "Renommée"}});
  // The end is checked against the stored start merged with the update, 3 March before 4; the
  // whole write is refused, so the title sent with it is not applied either.
  EXPECT_EQ(bad.status, 400);
  auto stored = findById(arrayOf(c.get("/api/tasks")), id);
  EXPECT_EQ(stored.at("title"), "Tests unitaires");
  EXPECT_EQ(stored.at("endDate"), "2026-03-06");

  // Turning it into a milestone pulls the end back to the start.
  auto ms = objectOf(c.put(path, json::object{{"isMilestone", true}}));
  // Turned into a milestone, the task's end becomes its stored start, 4 March, and its estimate 0.
  EXPECT_EQ(ms.at("endDate"), "2026-03-04");
  EXPECT_EQ(ms.at("estimatedMinutes").as_int64(), 0);

  // Null clears optional texts.
  auto cleared = objectOf(c.put(path, json::object{{"assignee", nullptr}, {"startTime", ""}}));
  // Null and the empty string both clear an optional text to null.
  EXPECT_TRUE(cleared.at("assignee").is_null());
  EXPECT_TRUE(cleared.at("startTime").is_null());

  // An unknown task in the path is a 404, while an unknown section in the body is a 400 for bad
  // input.
  EXPECT_EQ(c.put("/api/tasks/999999", json::object{{"title", "x y z"}}).status, 404);
  EXPECT_EQ(c.put(path, json::object{{"sectionId", 999999}}).status, 400);
}

// A finished task moved back on the board keeps its 100 % and the status it was moved to: only
// a write that sends 100 % completes a task.
TEST(Tasks, OnlyAWriteSendingFullProgressCompletesTheTask) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Réalisation", "realisation");
  // Created with progress 100, the task starts out done.
  auto body = taskBody("Coder le module", section);
  body["progress"] = 100;
  int64_t id = createTask(c, body);
  std::string path = "/api/tasks/" + std::to_string(id);
  // Steps run in order on the same task, each starting from the state the previous one left, and
  // each checks both the answer and a fresh read of the listing.
  struct Step {
    const char* what;
    json::object body;
    const char* status;
    int64_t progress;
  } steps[] = {
      {"status alone leaves done", {{"status", "in_progress"}}, "in_progress", 100},
      {"another field keeps the status", {{"title", "Coder le module A"}, {"estimatedMinutes", 90}}, "in_progress", 100},
      {"dates of a move keep it", {{"startDate", "2026-03-03"}, {"endDate", "2026-03-03"}, {"startTime", "09:00"}},
       "in_progress", 100},
      {"100 sent completes", {{"progress", 100}}, "done", 100},
      {"back to the board's first column", {{"status", "todo"}}, "todo", 100},
      {"100 sent with a status still completes", {{"status", "blocked"}, {"progress", 100}}, "done", 100},
      {"less than 100 sent keeps the status sent", {{"status", "in_progress"}, {"progress", 60}}, "in_progress", 60},
  };
  for (const auto& k : steps) {
    auto r = c.put(path, k.body);
    ASSERT_EQ(r.status, 200) << k.what << ": " << r.body;
    EXPECT_EQ(objectOf(r).at("status"), k.status) << k.what;
    auto stored = findById(arrayOf(c.get("/api/tasks")), id);
    EXPECT_EQ(stored.at("status"), k.status) << k.what;
    EXPECT_EQ(stored.at("progress").as_int64(), k.progress) << k.what;
  }
  // The row in the store, read as pipe-separated columns, matches the last step: in_progress with
  // 60.
  EXPECT_EQ(storeSql(svc, "SELECT status, progress FROM tasks WHERE id = " + std::to_string(id)), "in_progress|60");
}

// The chart's reorder sends one order per task, all at once, with no batch call: each must
// be stored, none refused because the others were being written.
TEST(Tasks, ParallelOrderWritesAllSucceedAndAreStored) {
  // The twenty tasks created in one section take orders 0 to 19 in creation order.
  ServiceProcess svc(hostedOptions());
  auto c = hostedAccount(svc, "alice");
  int64_t section = createSection(c, "Réalisation", "realisation");
  std::vector<int64_t> ids;
  for (int i = 0; i < 20; ++i) ids.push_back(createTask(c, taskBody("Tâche " + std::to_string(i), section)));

  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (size_t i = 0; i < ids.size(); ++i)
    writers.emplace_back([&, i] {
      // i is captured by value because the loop moves on; task i gets order 19 − i, which reverses
      // the section: the first created gets 19, the last 0.
      auto r = c.put("/api/tasks/" + std::to_string(ids[i]), json::object{{"order", static_cast<int64_t>(19 - i)}});
      if (r.status != 200) {
        ++failures;
        ADD_FAILURE() << r.status << " " << r.body;
      }
    });
  for (auto& t : writers) t.join();
  // Every writer was joined above, so the failure count is final here.
  EXPECT_EQ(failures.load(), 0);

  auto list = arrayOf(c.get("/api/tasks"));
  ASSERT_EQ(list.size(), ids.size());
  for (size_t i = 0; i < list.size(); ++i) {
    // Listed by order: the last created comes first now.
    EXPECT_EQ(list[i].as_object().at("id").as_int64(), ids[ids.size() - 1 - i]);
    // Position i holds order i, given to the task created (19 − i)-th.
    EXPECT_EQ(list[i].as_object().at("order").as_int64(), static_cast<int64_t>(i));
  }
}

TEST(Tasks, ListFollowsSectionOrderThenTaskOrderThenStartDate) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  // The third section exists only to leave a task without a section once it is deleted.
  int64_t first = createSection(c, "Première");
  int64_t second = createSection(c, "Seconde");
  int64_t doomed = createSection(c, "Temporaire");

  // Creates a task with an explicit start date and an explicit order.
  auto at = [&](const char* title, int64_t section, const char* date, int order) {
    auto b = taskBody(title, section, date);
    b["order"] = order;
    return createTask(c, b);
  };
  // Tasks are created out of the expected order, so the listing cannot follow creation.
  int64_t s2late = at("S2 ordre 0 tard", second, "2026-03-10", 0);
  int64_t s2early = at("S2 ordre 0 tôt", second, "2026-03-03", 0);
  int64_t s1b = at("S1 ordre 1", first, "2026-03-02", 1);
  int64_t s1a = at("S1 ordre 0", first, "2026-03-20", 0);
  int64_t orphan = at("Sans section", doomed, "2026-03-01", 0);
  // Deleting the section keeps its task, now without one.
  ASSERT_EQ(c.del("/api/sections/" + std::to_string(doomed)).status, 204);

  // Moving the second section first reorders the tasks with it.
  ASSERT_EQ(c.put("/api/sections/" + std::to_string(second), json::object{{"order", 0}}).status, 200);
  auto list = arrayOf(c.get("/api/tasks"));
  std::vector<int64_t> ids;
  for (const auto& v : list) ids.push_back(v.as_object().at("id").as_int64());
  // In the second section both tasks have order 0, so the start date decides: the 3rd before the
  // 10th. In the first, order 0 on 20 March comes before order 1 on 2 March, so order beats date.
  // The orphan starts first, on 1 March, yet comes after the tasks with a section.
  EXPECT_EQ(ids, (std::vector<int64_t>{s2early, s2late, s1a, s1b, orphan}));

  auto o = findById(list, orphan);
  // A task without a section has a null section id, name and phase.
  EXPECT_TRUE(o.at("sectionId").is_null());
  EXPECT_TRUE(o.at("sectionName").is_null());
  EXPECT_TRUE(o.at("phase").is_null());
}

TEST(Tasks, DeleteTakesItsLinksAndExceptionsAlong) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t section = createSection(c, "Réalisation");
  auto daily = taskBody("Journal", section, "2026-03-02");
  daily["endDate"] = "2026-03-06";
  daily["isRecurring"] = true;
  // A recurring task, 2 to 6 March, that another task depends on and that has a skip exception on
  // 4 March.
  int64_t recurring = createTask(c, daily);
  int64_t other = createTask(c, taskBody("Autre", section));
  ASSERT_EQ(c.post("/api/task-dependencies", json::object{{"taskId", other}, {"dependsOnTaskId", recurring}}).status,
            201);
  ASSERT_EQ(c.post("/api/task-recurrence-exceptions",
                   json::object{{"taskId", recurring}, {"date", "2026-03-04"}, {"type", "skip"}})
                .status,
            201);

  // Deleting it also removes the dependency in which it is the prerequisite and its exception; the
  // other task remains.
  EXPECT_EQ(c.del("/api/tasks/" + std::to_string(recurring)).status, 204);
  EXPECT_EQ(countOf(c, "/api/tasks"), 1u);
  EXPECT_EQ(countOf(c, "/api/task-dependencies"), 0u);
  EXPECT_EQ(countOf(c, "/api/task-recurrence-exceptions"), 0u);
  // A second delete of the same id is a 404.
  EXPECT_EQ(c.del("/api/tasks/" + std::to_string(recurring)).status, 404);
}

TEST(Tasks, AnotherAccountsTasksAndSectionsAreOutOfReach) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  int64_t aliceSection = createSection(alice, "Analyse");
  int64_t aliceTask = createTask(alice, taskBody("Tâche d'Alice", aliceSection));
  int64_t bobSection = createSection(bob, "Analyse de Bob");

  // Bob's listing holds none of Alice's tasks.
  EXPECT_EQ(countOf(bob, "/api/tasks"), 0u);
  std::string path = "/api/tasks/" + std::to_string(aliceTask);
  // Updating or deleting another account's task by its id answers 404, as for an unknown id.
  EXPECT_EQ(bob.put(path, json::object{{"title", "Volée"}}).status, 404);
  EXPECT_EQ(bob.del(path).status, 404);
  // Bob cannot file a task under Alice's section, nor move Alice's task under his.
  EXPECT_EQ(bob.post("/api/tasks", taskBody("Intrus", aliceSection)).status, 400);
  // A section of another account counts as unknown, so both filing a new task under it and moving
  // a task into it are refused as bad input.
  EXPECT_EQ(alice.put(path, json::object{{"sectionId", bobSection}}).status, 400);
  EXPECT_EQ(countOf(bob, "/api/tasks"), 0u);

  auto stored = findById(arrayOf(alice.get("/api/tasks")), aliceTask);
  EXPECT_EQ(stored.at("title"), "Tâche d'Alice");
  EXPECT_EQ(stored.at("sectionId").as_int64(), aliceSection);

  // A bare ApiClient, not set up through hostedAccount, gets 401 instead of a listing.
  EXPECT_EQ(ApiClient(svc, "").get("/api/tasks").status, 401);
}
