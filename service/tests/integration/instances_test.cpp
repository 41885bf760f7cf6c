// Several instances of the hosted service on one PostgreSQL database: nothing one instance
// keeps in memory is needed by another.

#include "integration/auth_fixture.hpp"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace orvane::testing;

namespace {

namespace json = boost::json;

// Returns 0 when creation fails, after recording the failure, so the test continues with an id
// that no section has.
int64_t createSection(const ApiClient& c, const std::string& name) {
  auto r = c.post("/api/sections", json::object{{"name", name}, {"phase", "conception"}});
  EXPECT_EQ(r.status, 201) << r.body;
  return r.status == 201 ? r.json().as_object().at("id").as_int64() : 0;
}

// Gives an empty array on any status other than 200, so the size assertions fail instead of the
// JSON parsing.
json::array listOf(const ApiClient& c, const std::string& path) {
  auto r = c.get(path);
  EXPECT_EQ(r.status, 200) << r.body;
  return r.status == 200 ? r.json().as_array() : json::array{};
}

// Two service processes on one data folder. Without PostgreSQL every test is skipped.
class Instances : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsUsePostgres()) GTEST_SKIP() << "instances share a database only with PostgreSQL";
    // The first instance gets fresh hosted options. The second copies them but points at the first
    // one's data folder.
    first = std::make_unique<ServiceProcess>(hostedOptions());
    auto options = hostedOptions();
    options.dataDir = first->dataDir();  // the same data folder, hence the same database
    second = std::make_unique<ServiceProcess>(options);
  }
  std::unique_ptr<ServiceProcess> first, second;
};

}  // namespace

TEST_F(Instances, SessionAndWritesOfOneAreSeenByTheOther) {
  auto onFirst = verifiedAccount(*first, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  // The cookie issued by the first instance is sent to the second with no further sign-in.
  ApiClient onSecond(*second, onFirst.cookie());
  auto session = onSecond.get("/api/auth/get-session");
  ASSERT_FALSE(session.json().is_null()) << "a session opened through one instance opens the other";

  ASSERT_EQ(onFirst.put("/api/project-settings", json::value(validSettings())).status, 200);
  int64_t section = createSection(onFirst, "Analyse");
  auto task = onFirst.post("/api/tasks", json::object{{"title", "Lire le cahier des charges"},
                                                      {"sectionId", section},
                                                      {"startDate", "2026-03-02"},
                                                      {"endDate", "2026-03-02"},
                                                      {"estimatedMinutes", 60}});
  ASSERT_EQ(task.status, 201) << task.body;
  auto seen = listOf(onSecond, "/api/tasks");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].as_object().at("id"), task.json().as_object().at("id"));

  // Signed out through the second, the session is gone for the first as well.
  ASSERT_EQ(onSecond.post("/api/auth/sign-out", "{}").status, 200);
  // The session was closed through the second instance, so the first must refuse with 401.
  EXPECT_EQ(onFirst.get("/api/tasks").status, 401);
}

TEST_F(Instances, SignInFailuresCountAcrossInstances) {
  verifiedAccount(*first, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  // Odd tries go to the second instance: first, second, first, second, first. The count is only
  // shared if the store holds it.
  for (int i = 0; i < 5; ++i) {
    const ServiceProcess& svc = i % 2 ? *second : *first;
    ASSERT_EQ(signIn(svc, "lea@example.ch", "devine-" + std::to_string(i)).status, 401) << i;
  }
  // The sixth try is refused by either instance, as on a single one.
  EXPECT_EQ(signIn(*first, "lea@example.ch", "motdepasse-lea").status, 429);
  EXPECT_EQ(signIn(*second, "lea@example.ch", "motdepasse-lea").status, 429);
}

TEST_F(Instances, MailCooldownHoldsAcrossInstances) {
  auto body = json::serialize(json::object{{"email", "lea@example.ch"}, {"redirectTo", "/reset-password"}});
  // No account is created in this test, yet the request right after on the other instance is still
  // expected to get 429.
  EXPECT_EQ(first->request("POST", "/api/auth/request-password-reset", body).status, 200);
  EXPECT_EQ(second->request("POST", "/api/auth/request-password-reset", body).status, 429);
}

TEST_F(Instances, ParallelMovesThroughBothLeaveOneConsistentOrder) {
  auto onFirst = verifiedAccount(*first, "Alice Roth", "alice@example.ch");
  ApiClient onSecond(*second, onFirst.cookie());
  std::vector<int64_t> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(createSection(onFirst, "Section " + std::to_string(i)));

  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  // Twenty concurrent writers alternate between instances. Each sets section i % 6 to order (i*5)
  // % 6. For example, i = 1 and i = 7 both move ids[1] to 5, and i = 2 moves ids[2] to 4.
  for (int i = 0; i < 20; ++i)
    writers.emplace_back([&, i] {
      const ApiClient& c = i % 2 ? onSecond : onFirst;
      auto r = c.put("/api/sections/" + std::to_string(ids[static_cast<size_t>(i % 6)]),
                     json::serialize(json::object{{"order", (i * 5) % 6}}));
      if (r.status != 200) ++failures;
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures.load(), 0);

  auto fromFirst = listOf(onFirst, "/api/sections");
  auto fromSecond = listOf(onSecond, "/api/sections");
  // Both instances must return the same list, byte for byte, once all writers have finished.
  EXPECT_EQ(json::serialize(fromFirst), json::serialize(fromSecond));
  ASSERT_EQ(fromFirst.size(), ids.size());
  std::set<int64_t> seen;
  for (size_t i = 0; i < fromFirst.size(); ++i) {
    const auto& s = fromFirst[i].as_object();
    EXPECT_EQ(s.at("order").as_int64(), static_cast<int64_t>(i)) << "positions 0..n-1, no gap, no twin";
    seen.insert(s.at("id").as_int64());
  }
  // The ids seen must be exactly the six created, each once.
  EXPECT_EQ(seen, std::set<int64_t>(ids.begin(), ids.end())) << "every section once";
}
