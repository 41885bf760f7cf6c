// Links between tasks through the real service: what is refused (self, duplicate, cycle,
// another account) and what follows a deletion.

#include "planning_fixture.hpp"

using namespace orvane::testing;

namespace {

HttpResponse link(const ApiClient& c, int64_t taskId, int64_t dependsOn) {
  return c.post("/api/task-dependencies", json::object{{"taskId", taskId}, {"dependsOnTaskId", dependsOn}});
}

}  // namespace

TEST(Dependencies, CreateListAndDelete) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t s = createSection(c, "Réalisation");
  int64_t a = createTask(c, taskBody("A", s)), b = createTask(c, taskBody("B", s));
  auto r = link(c, b, a);
  ASSERT_EQ(r.status, 201) << r.body;
  auto list = arrayOf(c.get("/api/task-dependencies"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].as_object().at("taskId").as_int64(), b);
  EXPECT_EQ(list[0].as_object().at("dependsOnTaskId").as_int64(), a);
  std::string path = "/api/task-dependencies/" + std::to_string(idOf(r));
  EXPECT_EQ(c.del(path).status, 204);
  EXPECT_EQ(c.del(path).status, 404);
  EXPECT_EQ(countOf(c, "/api/task-dependencies"), 0u);
}

TEST(Dependencies, RefusesSelfDuplicateMissingAndCycles) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t s = createSection(c, "Réalisation");
  int64_t a = createTask(c, taskBody("A", s)), b = createTask(c, taskBody("B", s));
  int64_t cc = createTask(c, taskBody("C", s)), d = createTask(c, taskBody("D", s));
  // The chain D waits for C, C for B, B for A.
  ASSERT_EQ(link(c, b, a).status, 201);
  ASSERT_EQ(link(c, cc, b).status, 201);
  ASSERT_EQ(link(c, d, cc).status, 201);

  auto self = link(c, a, a);
  EXPECT_EQ(self.status, 400);
  EXPECT_EQ(errorOf(self), "Une tâche ne peut pas dépendre d'elle-même.");
  auto duplicate = link(c, b, a);
  EXPECT_EQ(duplicate.status, 409);
  EXPECT_EQ(errorOf(duplicate), "Cette dépendance existe déjà.");
  // A waiting for D (or for B) would close the chain into a cycle.
  for (int64_t awaited : {d, b}) {
    auto cycle = link(c, a, awaited);
    EXPECT_EQ(cycle.status, 409) << awaited;
    EXPECT_EQ(errorOf(cycle), "Cette dépendance créerait un cycle.");
  }
  EXPECT_EQ(link(c, a, 999999).status, 404);
  EXPECT_EQ(c.post("/api/task-dependencies", json::object{{"taskId", a}}).status, 400);
  EXPECT_EQ(countOf(c, "/api/task-dependencies"), 3u);

  // A shortcut along the chain is no cycle.
  EXPECT_EQ(link(c, d, a).status, 201);
  EXPECT_EQ(link(c, b, d).status, 409);  // D → C → B
  // Deleting C takes its links along: B may now wait for D, while A still may not (D → A).
  ASSERT_EQ(c.del("/api/tasks/" + std::to_string(cc)).status, 204);
  EXPECT_EQ(countOf(c, "/api/task-dependencies"), 2u);
  EXPECT_EQ(link(c, a, d).status, 409);
  EXPECT_EQ(link(c, b, d).status, 201);
}

TEST(Dependencies, TasksOfAnotherAccountCannotBeLinkedNorSeen) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  int64_t as = createSection(alice, "A"), bs = createSection(bob, "B");
  int64_t a1 = createTask(alice, taskBody("A1", as)), a2 = createTask(alice, taskBody("A2", as));
  int64_t b1 = createTask(bob, taskBody("B1", bs));

  auto r = link(alice, a2, a1);
  ASSERT_EQ(r.status, 201);
  // Mixing accounts, or linking someone else's pair, answers as if the tasks did not exist.
  EXPECT_EQ(link(bob, b1, a1).status, 404);
  EXPECT_EQ(link(alice, a1, b1).status, 404);
  EXPECT_EQ(link(bob, a1, a2).status, 404);
  EXPECT_EQ(countOf(bob, "/api/task-dependencies"), 0u);
  EXPECT_EQ(bob.del("/api/task-dependencies/" + std::to_string(idOf(r))).status, 404);
  EXPECT_EQ(countOf(alice, "/api/task-dependencies"), 1u);
}
