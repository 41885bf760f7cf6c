// The evaluation grid's edits on the real service: the criterion rules, links to the account's
// tasks only, updates that change only what they send, and links that leave with their task.

#include "project_fixture.hpp"

#include <map>

using namespace orvane::testing;

namespace {

class EvaluationGridTest : public ::testing::Test {
 protected:
  ServiceProcess svc{hostedOptions()};
  ApiClient alice = hostedAccount(svc, "alice");
  ApiClient bob = hostedAccount(svc, "bob");
  int64_t t1 = 0, t2 = 0, bobsTask = 0;

  void SetUp() override {
    int64_t section = createSection(alice, "Analyse");
    t1 = createTask(alice, taskBody("Lire le cahier", section));
    t2 = createTask(alice, taskBody("Écrire le rapport", section));
    bobsTask = createTask(bob, taskBody("Tâche de Bob", createSection(bob, "Ailleurs")));
  }

  json::object create(json::object body) {
    auto r = alice.post("/api/evaluation-criteria", body);
    EXPECT_EQ(r.status, 201) << r.body;
    return r.status == 201 ? objectOf(r) : json::object{};
  }

  // The text form of the links, as a JSON value to compare with.
  json::value links(std::initializer_list<int64_t> ids) {
    std::string out = "[";
    for (int64_t id : ids) out += (out.size() > 1 ? "," : "") + std::to_string(id);
    return json::string(out + "]");
  }

  std::string state() {
    return alice.get("/api/evaluation-criteria").body + bob.get("/api/evaluation-criteria").body;
  }
};

}  // namespace

TEST_F(EvaluationGridTest, ACriterionIsStoredTrimmedWithItsOrderAndTheLinksOfExistingTasks) {
  auto first = create(json::object{{"title", "  Analyse et planification "},
                                   {"description", "  "},
                                   {"indicator", " 0 : rien\n3 : tout "},
                                   {"linkedTaskIds", nullptr}});
  EXPECT_EQ(first.at("title"), "Analyse et planification");
  EXPECT_TRUE(first.at("description").is_null());
  EXPECT_EQ(first.at("indicator"), "0 : rien\n3 : tout");
  EXPECT_EQ(first.at("maxPoints"), 3);
  EXPECT_EQ(first.at("order"), 0) << "the first criterion";
  EXPECT_TRUE(first.at("code").is_null());
  EXPECT_TRUE(first.at("category").is_null());
  EXPECT_TRUE(first.at("linkedTaskIds").is_null());

  // Ids that are not the account's tasks are dropped, each task once, in the order sent.
  auto linked = create(json::object{{"title", "Réalisation"},
                                    {"maxPoints", 5},
                                    {"category", "dco"},
                                    {"linkedTaskIds", "[" + std::to_string(t2) + "," + std::to_string(t2) + ",999999," +
                                                          std::to_string(bobsTask) + "," + std::to_string(t1) + "]"}});
  EXPECT_EQ(linked.at("order"), 1) << "after the last";
  EXPECT_EQ(linked.at("linkedTaskIds"), links({t2, t1}));
  EXPECT_EQ(linked.at("category"), "dco");
  auto noneLeft = create(json::object{{"title", "Rien"}, {"linkedTaskIds", links({bobsTask})}, {"order", 7}});
  EXPECT_TRUE(noneLeft.at("linkedTaskIds").is_null());
  EXPECT_EQ(noneLeft.at("order"), 7);
  EXPECT_EQ(create(json::object{{"title", "Suite"}}).at("order"), 8);
  EXPECT_TRUE(create(json::object{{"title", "Vide"}, {"linkedTaskIds", "[]"}}).at("linkedTaskIds").is_null());
}

TEST_F(EvaluationGridTest, RefusedCriteriaChangeNothing) {
  auto kept = create(json::object{{"title", "Analyse"}, {"code", "A-1"}, {"category", "dco"}});
  std::string id = std::to_string(kept.at("id").as_int64());
  auto bobs = bob.post("/api/evaluation-criteria", json::object{{"title", "Chez Bob"}});
  ASSERT_EQ(bobs.status, 201);
  std::string bobId = std::to_string(idOf(bobs));
  const std::string before = state();
  const char* linksMessage = "Les tâches liées doivent être le texte d'une liste d'identifiants.";
  struct Case {
    const char* name;
    const char* method;
    std::string target, body;
    int status;
    std::string error;
  } cases[] = {
      {"one character", "POST", "/api/evaluation-criteria", R"({"title": " É "})", 400,
       "Le titre doit faire au moins 2 caractères."},
      {"no title", "POST", "/api/evaluation-criteria", R"({"maxPoints": 3})", 400,
       "Le titre doit faire au moins 2 caractères."},
      {"no point", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "maxPoints": 0})", 400, "Minimum 1 point."},
      {"eleven points", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "maxPoints": 11})", 400,
       "Maximum 10 points."},
      {"half a point", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "maxPoints": 2.5})", 400,
       "Le nombre de points doit être un nombre entier."},
      {"negative order", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "order": -1})", 400,
       "L'ordre doit être un nombre entier positif ou nul."},
      {"unknown category", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "category": "autre"})", 400,
       "La catégorie doit être « dco », « documentation » ou « presentation »."},
      {"links not JSON", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "linkedTaskIds": "3,8"})", 400,
       linksMessage},
      {"links not a list", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "linkedTaskIds": "{\"a\": 1}"})",
       400, linksMessage},
      {"links as an array", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "linkedTaskIds": [3]})", 400,
       linksMessage},
      {"code taken", "POST", "/api/evaluation-criteria", R"({"title": "Ab", "code": "A-1"})", 409,
       "Le critère A-1 existe déjà."},
      {"update title", "PUT", "/api/evaluation-criteria/" + id, R"({"title": "A"})", 400,
       "Le titre doit faire au moins 2 caractères."},
      {"update points null", "PUT", "/api/evaluation-criteria/" + id, R"({"maxPoints": null})", 400,
       "Minimum 1 point."},
      {"update another account's", "PUT", "/api/evaluation-criteria/" + bobId, R"({"title": "Pris"})", 404,
       "Critère introuvable."},
      {"update a missing one", "PUT", "/api/evaluation-criteria/999999", R"({"title": "Pris"})", 404,
       "Critère introuvable."},
      {"delete another account's", "DELETE", "/api/evaluation-criteria/" + bobId, "", 404, "Critère introuvable."},
  };
  for (const auto& k : cases) {
    auto r = alice.send(k.method, k.target, k.body);
    EXPECT_EQ(r.status, k.status) << k.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.error) << k.name;
    EXPECT_EQ(state(), before) << k.name;
  }
  EXPECT_EQ(ApiClient(svc, "").post("/api/evaluation-criteria", R"({"title": "Ab"})").status, 401);
}

TEST_F(EvaluationGridTest, AnUpdateChangesOnlyTheKeysItSends) {
  auto imported = alice.post("/api/evaluation-criteria/import",
                             json::object{{"criteria", json::array{json::object{{"code", "Doc-2"},
                                                                                {"category", "documentation"},
                                                                                {"title", "Journal de travail"},
                                                                                {"description", "Tenu chaque jour"},
                                                                                {"indicator", "3 : complet"},
                                                                                {"maxPoints", 3},
                                                                                {"order", 0}}}}});
  ASSERT_EQ(imported.status, 201) << imported.body;
  auto stored = arrayOf(alice.get("/api/evaluation-criteria"))[0].as_object();
  std::string id = std::to_string(stored.at("id").as_int64());

  // The grid's form sends six fields, never the official code and category.
  auto r = alice.put("/api/evaluation-criteria/" + id, json::object{{"title", "Journal"},
                                                                     {"description", nullptr},
                                                                     {"indicator", "3 : complet et signé"},
                                                                     {"maxPoints", 4},
                                                                     {"linkedTaskIds", links({t1})},
                                                                     {"order", 2}});
  ASSERT_EQ(r.status, 200) << r.body;
  auto updated = objectOf(r);
  EXPECT_EQ(updated.at("code"), "Doc-2");
  EXPECT_EQ(updated.at("category"), "documentation");
  EXPECT_EQ(updated.at("title"), "Journal");
  EXPECT_TRUE(updated.at("description").is_null());
  EXPECT_EQ(updated.at("maxPoints"), 4);
  EXPECT_EQ(updated.at("linkedTaskIds"), links({t1}));
  EXPECT_EQ(updated.at("order"), 2);
  EXPECT_EQ(updated.at("createdAt"), stored.at("createdAt"));

  // Only the points: everything else stays, links included.
  auto points = alice.put("/api/evaluation-criteria/" + id, json::object{{"maxPoints", 10}});
  ASSERT_EQ(points.status, 200) << points.body;
  auto after = objectOf(points);
  EXPECT_EQ(after.at("maxPoints"), 10);
  EXPECT_EQ(after.at("title"), "Journal");
  EXPECT_EQ(after.at("linkedTaskIds"), links({t1}));
  EXPECT_EQ(arrayOf(alice.get("/api/evaluation-criteria"))[0].as_object(), after);

  ASSERT_EQ(alice.del("/api/evaluation-criteria/" + id).status, 204);
  EXPECT_EQ(alice.del("/api/evaluation-criteria/" + id).status, 404);
  EXPECT_EQ(countOf(alice, "/api/evaluation-criteria"), 0u);
}

TEST_F(EvaluationGridTest, ADeletedTaskLeavesTheCriteriaItWasLinkedTo) {
  create(json::object{{"title", "Les deux"}, {"linkedTaskIds", links({t1, t2})}});
  create(json::object{{"title", "Une seule"}, {"linkedTaskIds", links({t1})}});
  create(json::object{{"title", "L'autre"}, {"linkedTaskIds", links({t2})}});
  auto bobs = bob.post("/api/evaluation-criteria",
                       json::object{{"title", "Chez Bob"}, {"linkedTaskIds", links({bobsTask})}});
  ASSERT_EQ(bobs.status, 201);

  ASSERT_EQ(alice.del("/api/tasks/" + std::to_string(t1)).status, 204);
  std::map<std::string, json::value> byTitle;
  for (const auto& c : arrayOf(alice.get("/api/evaluation-criteria")))
    byTitle[std::string(c.at("title").as_string())] = c.at("linkedTaskIds");
  EXPECT_EQ(byTitle["Les deux"], links({t2}));
  EXPECT_TRUE(byTitle["Une seule"].is_null()) << "no link left is null";
  EXPECT_EQ(byTitle["L'autre"], links({t2}));
  EXPECT_EQ(arrayOf(bob.get("/api/evaluation-criteria"))[0].at("linkedTaskIds"), links({bobsTask}));
  // Deleting another account's task is refused and unlinks nothing.
  EXPECT_EQ(alice.del("/api/tasks/" + std::to_string(bobsTask)).status, 404);
  EXPECT_EQ(arrayOf(bob.get("/api/evaluation-criteria"))[0].at("linkedTaskIds"), links({bobsTask}));
}
