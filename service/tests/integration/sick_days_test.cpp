// Marking and unmarking sick days through the real service: the planning and the project's end
// pushed back in one write, the refusals that change nothing, two accounts, and two marks of
// the same day sent together.

#include "planning_fixture.hpp"

#include <atomic>
#include <map>
#include <thread>

using namespace orvane::testing;

namespace {

// The TPI window: Monday 2 to Friday 27 March 2026.
void setUp(const ApiClient& c, json::array excludedDays = {0, 6}) {
  // Starts from the fixture's valid settings and only swaps the excluded weekdays, so every test
  // works in the same window; the refusal test passes {0, 3, 6} to drop Wednesdays as well.
  auto settings = validSettings();
  settings["excludedDays"] = std::move(excludedDays);
  auto r = c.put("/api/project-settings", settings);
  ASSERT_EQ(r.status, 200) << r.body;
}

// Builds the fixture's task body and overrides its end and status, so a test can mix in a done
// task that marking must leave where it is.
int64_t task(const ApiClient& c, int64_t section, const std::string& title, const std::string& start,
             const std::string& end, const char* status = "todo") {
  auto body = taskBody(title, section, start);
  body["endDate"] = end;
  body["status"] = status;
  return createTask(c, body);
}

// Every task's dates by id.
std::map<int64_t, std::pair<std::string, std::string>> datesOf(const ApiClient& c) {
  // Keyed by id so a test can compare one task before and after a mark; reading an id missing from
  // the listing through operator[] gives an empty pair, so the comparison fails rather than
  // throwing.
  std::map<int64_t, std::pair<std::string, std::string>> out;
  for (const auto& v : arrayOf(c.get("/api/tasks"))) {
    const auto& t = v.as_object();
    out[t.at("id").as_int64()] = {std::string(t.at("startDate").as_string()), std::string(t.at("endDate").as_string())};
  }
  return out;
}

std::string endDateOf(const ApiClient& c) {
  return std::string(objectOf(c.get("/api/project-settings")).at("endDate").as_string());
}

// Only the date is sent; the answer carries the new mark's id, the ids of the shifted tasks and
// the new project end.
HttpResponse mark(const ApiClient& c, const std::string& date) {
  return c.post("/api/sick-days", json::object{{"date", date}});
}

// The account's planning as the chart reads it, to prove a refusal changed nothing.
std::string planningOf(const ApiClient& c) {
  // Concatenates the raw bodies of every listing the planning is drawn from, so any change in any
  // of them, even in order, makes the string differ; it relies on unchanged data being served byte
  // for byte the same.
  return c.get("/api/tasks").body + c.get("/api/project-settings").body + c.get("/api/sick-days").body +
         c.get("/api/milestones").body + c.get("/api/task-recurrence-exceptions").body;
}

}  // namespace

TEST(SickDays, MarkingPushesTheUnfinishedPlanningAndTheEndBackInOneWrite) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  setUp(c);
  int64_t s = createSection(c, "Réalisation", "realisation");
  int64_t before = task(c, s, "Avant", "2026-03-02", "2026-03-03");
  int64_t on = task(c, s, "Le jour même", "2026-03-04", "2026-03-04", "in_progress");
  int64_t spanning = task(c, s, "À cheval", "2026-03-03", "2026-03-05");
  int64_t after = task(c, s, "Après", "2026-03-05", "2026-03-06", "blocked");
  int64_t done = task(c, s, "Déjà terminée", "2026-03-04", "2026-03-04", "done");
  auto milestoneTask = taskBody("Démo", s, "2026-03-06");
  milestoneTask["isMilestone"] = true;
  int64_t demo = createTask(c, milestoneTask);
  auto daily = taskBody("Journal", s, "2026-03-02");
  daily["endDate"] = "2026-03-13";
  daily["isRecurring"] = true;
  int64_t journal = createTask(c, daily);
  auto jalon = c.post("/api/milestones", json::object{{"name", "Revue"}, {"date", "2026-03-04"}, {"color", "#2563eb"}});
  ASSERT_EQ(jalon.status, 201);
  ASSERT_EQ(c.post("/api/task-recurrence-exceptions",
                   json::object{{"taskId", journal}, {"date", "2026-03-04"}, {"type", "skip"}})
                .status,
            201);

  auto r = mark(c, "2026-03-04");
  ASSERT_EQ(r.status, 201) << r.body;
  auto answer = objectOf(r);
  EXPECT_GT(answer.at("id").as_int64(), 0);
  EXPECT_EQ(answer.at("date"), "2026-03-04");
  // Compared as a sorted array, so the answer lists ids ascending; "before" ends the day before
  // the mark and "done" is finished, so neither is shifted, while the milestone task and the
  // recurring task are.
  std::vector<int64_t> expected{on, spanning, after, demo, journal};
  std::sort(expected.begin(), expected.end());
  json::array ids;
  for (auto id : expected) ids.push_back(id);
  EXPECT_EQ(answer.at("shiftedTaskIds"), ids);
  // One working day is added to the project end: Friday 27 March skips the weekend to Monday 30.
  EXPECT_EQ(answer.at("newProjectEndDate"), "2026-03-30");

  auto dates = datesOf(c);
  using D = std::pair<std::string, std::string>;
  EXPECT_EQ(dates[before], D("2026-03-02", "2026-03-03"));
  // A task starting on the sick day moves one working day, Wednesday 4 to Thursday 5; a task
  // starting before it but ending on or after it keeps its start, and only its end moves, 5 to 6.
  EXPECT_EQ(dates[on], D("2026-03-05", "2026-03-05"));
  EXPECT_EQ(dates[spanning], D("2026-03-03", "2026-03-06"));
  // Friday 6 goes past the weekend to Monday 9, and so does the milestone task; the recurring
  // task's end goes from Friday 13 to Monday 16.
  EXPECT_EQ(dates[after], D("2026-03-06", "2026-03-09"));
  EXPECT_EQ(dates[done], D("2026-03-04", "2026-03-04"));
  EXPECT_EQ(dates[demo], D("2026-03-09", "2026-03-09"));
  EXPECT_EQ(dates[journal], D("2026-03-02", "2026-03-16"));
  EXPECT_EQ(endDateOf(c), "2026-03-30");
  // The timeline's milestone and the occurrence's exception keep their dates.
  EXPECT_EQ(arrayOf(c.get("/api/milestones"))[0].at("date"), "2026-03-04");
  EXPECT_EQ(arrayOf(c.get("/api/task-recurrence-exceptions"))[0].at("date"), "2026-03-04");
  // Exactly one mark is stored, under the id the POST returned.
  auto sick = arrayOf(c.get("/api/sick-days"));
  ASSERT_EQ(sick.size(), 1u);
  EXPECT_EQ(sick[0].at("id"), answer.at("id"));

  // The day before a sick day: work planned on Tuesday goes past the sick Wednesday.
  auto second = mark(c, "2026-03-03");
  ASSERT_EQ(second.status, 201) << second.body;
  dates = datesOf(c);
  // "before" ended on Tuesday 3, now sick; the next working day, Wednesday 4, is itself marked, so
  // its end lands on Thursday 5. "spanning" started on the 3rd, so its start moves the same way to
  // the 5th and its end from Friday 6 to Monday 9.
  EXPECT_EQ(dates[before], D("2026-03-02", "2026-03-05"));
  EXPECT_EQ(dates[spanning], D("2026-03-05", "2026-03-09"));
  // Each mark adds one working day to the end: Monday 30 becomes Tuesday 31.
  EXPECT_EQ(endDateOf(c), "2026-03-31");

  // Removing a mark moves nothing back.
  std::string planned = c.get("/api/tasks").body;
  std::string path = "/api/sick-days/" + std::to_string(answer.at("id").as_int64());
  EXPECT_EQ(c.del(path).status, 204);
  // The task listing must match, byte for byte, the one read before the delete.
  EXPECT_EQ(c.get("/api/tasks").body, planned);
  EXPECT_EQ(endDateOf(c), "2026-03-31");
  // Only the first mark was deleted; the mark of the 3rd remains.
  ASSERT_EQ(countOf(c, "/api/sick-days"), 1u);
  auto again = c.del(path);
  // Deleting the same id again finds nothing and answers as for any unknown id.
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(errorOf(again), "Jour malade introuvable.");
  // The day can be marked again, and shifts once more.
  EXPECT_EQ(mark(c, "2026-03-04").status, 201);
  // Since the delete moved nothing back, re-marking the 4th shifts once more: Tuesday 31 March to
  // Wednesday 1 April.
  EXPECT_EQ(endDateOf(c), "2026-04-01");
}

TEST(SickDays, RefusalsChangeNothing) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  const char* invalid = "La date n'est pas une date valide (aaaa-mm-jj).";

  // Before any settings exist there is no window to check against, so the mark is refused with the
  // configure-first message and nothing is stored.
  auto early = mark(c, "2026-03-04");
  EXPECT_EQ(early.status, 400);
  EXPECT_EQ(errorOf(early), "Configurez d'abord les dates du projet.");
  EXPECT_EQ(countOf(c, "/api/sick-days"), 0u);

  // Wednesdays are not worked in this project.
  setUp(c, json::array{0, 3, 6});
  int64_t s = createSection(c, "Réalisation", "realisation");
  int64_t tuesday = task(c, s, "Mardi", "2026-03-03", "2026-03-03");
  // Marking Tuesday 10 first gives the "already marked" case a real mark to collide with; the
  // snapshot is taken after it.
  ASSERT_EQ(mark(c, "2026-03-10").status, 201);
  std::string state = planningOf(c);

  // Bodies are raw text so arrays, numbers and malformed shapes reach the service as sent. 27
  // February is a Friday and 2 April a Thursday, both working days here, so only the window can
  // refuse them; 7 March is a Saturday and 4 March the excluded Wednesday.
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string message;
  } cases[] = {
      {"no date", "{}", 400, invalid},
      {"null date", R"({"date":null})", 400, invalid},
      {"empty date", R"({"date":""})", 400, invalid},
      {"number", R"({"date":20260304})", 400, invalid},
      {"short form", R"({"date":"2026-3-4"})", 400, invalid},
      {"impossible day", R"({"date":"2026-02-30"})", 400, invalid},
      {"with a time", R"({"date":"2026-03-04T08:00:00Z"})", 400, invalid},
      {"not an object", R"(["2026-03-04"])", 400, "Le corps de la requête doit être un objet JSON."},
      {"before the window", R"({"date":"2026-02-27"})", 400, "Ce jour est en dehors de la période du TPI."},
      {"after the window", R"({"date":"2026-04-02"})", 400, "Ce jour est en dehors de la période du TPI."},
      {"Saturday", R"({"date":"2026-03-07"})", 400, "Ce jour n'est pas un jour ouvré du projet."},
      {"Wednesday off", R"({"date":"2026-03-04"})", 400, "Ce jour n'est pas un jour ouvré du projet."},
      {"already marked", R"({"date":"2026-03-10"})", 409, "Ce jour est déjà marqué comme malade."},
  };
  // After each refusal the whole planning must equal the snapshot, so a refusal that had already
  // shifted tasks would be caught.
  for (const auto& k : cases) {
    auto r = c.post("/api/sick-days", k.body);
    EXPECT_EQ(r.status, k.status) << k.what << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.what;
    EXPECT_EQ(planningOf(c), state) << k.what;
  }
  // An unknown id on delete is a 404 that also leaves the planning untouched.
  EXPECT_EQ(c.del("/api/sick-days/999999").status, 404);
  EXPECT_EQ(planningOf(c), state);

  // The project's own weekdays decide the next working day: Tuesday's work goes to Thursday.
  auto r = mark(c, "2026-03-03");
  // The task of Tuesday 3 skips Wednesday, excluded in this project, and lands on Thursday 5: the
  // next working day comes from the project's excluded days, not the calendar.
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r).at("shiftedTaskIds"), json::array{tuesday});
  EXPECT_EQ(datesOf(c)[tuesday].first, "2026-03-05");
}

TEST(SickDays, AnotherAccountsPlanningIsUntouched) {
  // One hosted service with two accounts, both given the same window and a one-day task on
  // Wednesday 4.
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  setUp(alice);
  setUp(bob);
  task(alice, createSection(alice, "Analyse"), "Analyse d'Alice", "2026-03-04", "2026-03-04");
  int64_t bobs = task(bob, createSection(bob, "Analyse"), "Analyse de Bob", "2026-03-04", "2026-03-04");
  std::string bobBefore = planningOf(bob);

  auto r = mark(alice, "2026-03-04");
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r).at("shiftedTaskIds").as_array().size(), 1u);
  // Alice's mark shifts only her own task: Bob's whole planning, his end of 27 March included, is
  // unchanged.
  EXPECT_EQ(planningOf(bob), bobBefore);
  EXPECT_EQ(endDateOf(bob), "2026-03-27");

  // Bob deleting Alice's mark by its id gets the same 404 and message as for a missing mark, and
  // Alice's mark stays.
  auto stolen = bob.del("/api/sick-days/" + std::to_string(idOf(r)));
  EXPECT_EQ(stolen.status, 404);
  EXPECT_EQ(errorOf(stolen), "Jour malade introuvable.");
  EXPECT_EQ(countOf(alice, "/api/sick-days"), 1u);

  // The same day is Bob's to mark too, and moves only his task.
  auto his = mark(bob, "2026-03-04");
  // Marks are kept per account, so the date Alice marked is not "already marked" for Bob.
  ASSERT_EQ(his.status, 201) << his.body;
  EXPECT_EQ(objectOf(his).at("shiftedTaskIds"), json::array{bobs});
  // Alice's end stays at Monday 30, so Bob's mark did not shift her planning a second time.
  EXPECT_EQ(endDateOf(alice), "2026-03-30");
}

// Two windows marking the same day at once: one mark, one shift, the others told why.
TEST(SickDays, TheSameDaySentTogetherIsMarkedOnce) {
  ServiceProcess svc(hostedOptions());
  auto c = hostedAccount(svc, "alice");
  setUp(c);
  int64_t t = task(c, createSection(c, "Analyse"), "Analyse", "2026-03-04", "2026-03-04");

  // Each answer is counted in one of three counters; they are atomic because all eight threads
  // increment them at once.
  std::atomic<int> created{0}, refused{0}, other{0};
  std::vector<std::thread> senders;
  // Eight marks of the same date are sent in parallel through the one client.
  for (int i = 0; i < 8; ++i)
    senders.emplace_back([&] {
      auto r = mark(c, "2026-03-04");
      if (r.status == 201) ++created;
      else if (r.status == 409 && errorOf(r) == "Ce jour est déjà marqué comme malade.") ++refused;
      else {
        ++other;
        ADD_FAILURE() << r.status << " " << r.body;
      }
    });
  for (auto& s : senders) s.join();
  // Exactly one 201 and seven 409s: no two concurrent marks may both pass the check for an
  // existing mark.
  EXPECT_EQ(created.load(), 1);
  EXPECT_EQ(refused.load(), 7);
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(countOf(c, "/api/sick-days"), 1u);
  // The task moved once, Wednesday 4 to Thursday 5, and the end once, 27 to 30; a second shift
  // would show as Friday 6 and Tuesday 31.
  EXPECT_EQ(datesOf(c)[t].first, "2026-03-05");
  EXPECT_EQ(endDateOf(c), "2026-03-30");
}
