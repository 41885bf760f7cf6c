// The work timer through the real service: one per account, a second start refused with the
// running one, a stop handed to one caller only, and nothing shared between accounts.

#include "planning_fixture.hpp"

#include <atomic>
#include <thread>

using namespace orvane::testing;

namespace {

// 2026-03-02 08:00:00.123 UTC.
constexpr int64_t kStarted = 1772438400123;

// Builds both a start body and the expected answer, since the service echoes a timer as startedAt
// and phase; values are passed as given, so tests can send null or the wrong types.
json::object timer(json::value startedAt, json::value phase) {
  return json::object{{"startedAt", std::move(startedAt)}, {"phase", std::move(phase)}};
}

// Reads the table straight from the store, one row per account in account order; an empty string
// means no row at all.
std::string timerRows(const ServiceProcess& svc) {
  return storeSql(svc, "SELECT account_id, started_at, phase FROM work_timers ORDER BY account_id");
}

}  // namespace

TEST(WorkTimer, StartReadStopAndDiscard) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  // With no timer the read is a 200 with JSON null, not a 404, and the answer must not be cached.
  auto r = c.get("/api/work-timer");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.json().is_null());
  EXPECT_EQ(r.header("cache-control"), "no-store");

  r = c.post("/api/work-timer", timer(kStarted, "conception"));
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r), timer(kStarted, "conception"));
  EXPECT_EQ(c.get("/api/work-timer").json(), timer(kStarted, "conception"));

  // A second start, from another window, learns of the running timer and changes nothing.
  r = c.post("/api/work-timer", timer(kStarted + 60000, "realisation"));
  // The second start sent a different moment and phase; the 409 carries the running timer
  // unchanged, so the new values were not saved.
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(objectOf(r), (json::object{{"error", "Un chronomètre est déjà en cours."},
                                       {"timer", timer(kStarted, "conception")}}));

  // Stop answers with the timer it removed; a second stop finds none and answers 404.
  r = c.post("/api/work-timer/stop");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(objectOf(r), timer(kStarted, "conception"));
  r = c.post("/api/work-timer/stop");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(errorOf(r), "Aucun chronomètre en cours.");
  EXPECT_TRUE(c.get("/api/work-timer").json().is_null());

  ASSERT_EQ(c.post("/api/work-timer", timer(kStarted, "evaluer")).status, 201);
  // Discarding answers 204 whether or not a timer runs, unlike stop.
  EXPECT_EQ(c.del("/api/work-timer").status, 204);
  EXPECT_TRUE(c.get("/api/work-timer").json().is_null());
  EXPECT_EQ(c.del("/api/work-timer").status, 204) << "discarding twice is harmless";
  EXPECT_EQ(c.post("/api/work-timer/stop").status, 404);
  // No row is left in the store.
  EXPECT_EQ(timerRows(svc), "");
}

TEST(WorkTimer, StartRefusesMomentsOutsideTheCenturyAndUnknownPhases) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  const char* badMoment = "Le départ du chronomètre doit être un nombre entier de millisecondes entre 2000 et 2099.";
  // Each body must get a 400 with its exact message. The seconds case is the test moment in
  // seconds, which read as milliseconds falls long before 2000.
  struct Case {
    const char* name;
    json::object body;
    const char* message;
  } cases[] = {
      {"no moment", json::object{{"phase", "conception"}}, badMoment},
      {"null moment", timer(nullptr, "conception"), badMoment},
      {"moment as text", timer("1772438400123", "conception"), badMoment},
      {"date text", timer("2026-03-02T08:00:00Z", "conception"), badMoment},
      {"fraction of a millisecond", timer(1772438400123.5, "conception"), badMoment},
      {"seconds instead of milliseconds", timer(1772438400, "conception"), badMoment},
      {"last millisecond of 1999", timer(946684799999, "conception"), badMoment},
      {"first millisecond of 2100", timer(4102444800000, "conception"), badMoment},
      {"negative", timer(-1, "conception"), badMoment},
      {"no phase", json::object{{"startedAt", kStarted}}, "Phase inconnue."},
      {"null phase", timer(kStarted, nullptr), "Phase inconnue."},
      {"unknown phase", timer(kStarted, "analyse"), "Phase inconnue."},
      {"phase as number", timer(kStarted, 3), "Phase inconnue."},
  };
  for (const auto& k : cases) {
    auto r = c.post("/api/work-timer", k.body);
    EXPECT_EQ(r.status, 400) << k.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.name;
  }
  // A raw non-JSON string is refused too, and none of the refused starts left a row.
  EXPECT_EQ(c.post("/api/work-timer", "pas du JSON").status, 400);
  EXPECT_EQ(timerRows(svc), "");

  // Both ends of the range are taken.
  ASSERT_EQ(c.post("/api/work-timer", timer(946684800000, "informer")).status, 201);
  // Both limits, each one millisecond from a refused case, are accepted; the stop between them is
  // needed because a second start would meet the running timer and get a 409.
  ASSERT_EQ(c.post("/api/work-timer/stop").status, 200);
  ASSERT_EQ(c.post("/api/work-timer", timer(4102444799999, "cloture")).status, 201);
  EXPECT_EQ(c.get("/api/work-timer").json(), timer(4102444799999, "cloture"));
}

TEST(WorkTimer, TwoSimultaneousStopsHandTheTimerToOneCallerOnly) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  // Fifteen rounds, each starting a fresh timer whose moment is offset by the round number.
  for (int round = 0; round < 15; ++round) {
    ASSERT_EQ(alice.post("/api/work-timer", timer(kStarted + round, "realisation")).status, 201);
    // ready works as a barrier: each thread waits until both have arrived, so the two stops go out
    // nearly together.
    std::atomic<int> ready{0};
    int statuses[2] = {0, 0};
    std::vector<std::thread> windows;
    for (int w = 0; w < 2; ++w)
      windows.emplace_back([&, w] {
        ++ready;
        while (ready < 2) std::this_thread::yield();
        // Each thread writes only its own slot, and the slots are read after the joins.
        statuses[w] = alice.post("/api/work-timer/stop").status;
      });
    for (auto& t : windows) t.join();
    // Sorting hides which thread won: every round must give one 200 and one 404.
    std::sort(std::begin(statuses), std::end(statuses));
    EXPECT_EQ(statuses[0], 200) << "round " << round;
    EXPECT_EQ(statuses[1], 404) << "round " << round;
  }
  // Two windows starting at once: one timer, the other window is told about it.
  std::atomic<int> ready{0};
  // The same barrier for two starts with different moments: one 201, one 409, and a single row in
  // the store.
  int statuses[2] = {0, 0};
  std::vector<std::thread> windows;
  for (int w = 0; w < 2; ++w)
    windows.emplace_back([&, w] {
      ++ready;
      while (ready < 2) std::this_thread::yield();
      statuses[w] = alice.post("/api/work-timer", timer(kStarted + w, "conception")).status;
    });
  for (auto& t : windows) t.join();
  std::sort(std::begin(statuses), std::end(statuses));
  EXPECT_EQ(statuses[0], 201);
  EXPECT_EQ(statuses[1], 409);
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM work_timers"), "1");
}

TEST(WorkTimer, EachAccountHasItsOwnTimer) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(alice.post("/api/work-timer", timer(kStarted, "conception")).status, 201);
  std::string before = timerRows(svc);

  // Bob, who has no timer, reads null, gets a 404 on stop and a 204 on discard, and Alice's row is
  // left as it was.
  EXPECT_TRUE(bob.get("/api/work-timer").json().is_null());
  EXPECT_EQ(bob.post("/api/work-timer/stop").status, 404);
  EXPECT_EQ(bob.del("/api/work-timer").status, 204);
  EXPECT_EQ(timerRows(svc), before);
  // Alice's running timer does not block Bob's start; his stop hands back his own timer and leaves
  // hers running.
  auto r = bob.post("/api/work-timer", timer(kStarted + 1000, "planifier"));
  EXPECT_EQ(r.status, 201) << "Alice's timer does not block Bob's";
  EXPECT_EQ(alice.get("/api/work-timer").json(), timer(kStarted, "conception"));
  EXPECT_EQ(objectOf(bob.post("/api/work-timer/stop")), timer(kStarted + 1000, "planifier"));
  EXPECT_EQ(alice.get("/api/work-timer").json(), timer(kStarted, "conception"));

  // A client not set up through an account gets 401 on each timer route, and the rows stay
  // unchanged.
  ApiClient nobody(svc, "");
  EXPECT_EQ(nobody.get("/api/work-timer").status, 401);
  EXPECT_EQ(nobody.post("/api/work-timer/stop").status, 401);
  EXPECT_EQ(nobody.del("/api/work-timer").status, 401);
  EXPECT_EQ(timerRows(svc), before);

  // The timer goes with its account.
  ASSERT_EQ(alice.del("/api/account").status, 200);
  // Bob's timer was stopped above, so once Alice's account is removed the table must be empty.
  EXPECT_EQ(timerRows(svc), "");
}

TEST(WorkTimer, ARunningTimerOutlivesARestartOfTheService) {
  TempDir data;
  ServiceProcess::Options options;
  options.dataDir = data.path() / "data";
  {
    // Both services use the same data directory; the block ends the first service before the
    // second starts on those files.
    ServiceProcess svc(options);
    ASSERT_EQ(desktopClient(svc).post("/api/work-timer", timer(kStarted, "deploiement")).status, 201);
  }
  ServiceProcess again(options);
  // The timer started before the restart is read back unchanged from the new process.
  EXPECT_EQ(desktopClient(again).get("/api/work-timer").json(), timer(kStarted, "deploiement"));
}
