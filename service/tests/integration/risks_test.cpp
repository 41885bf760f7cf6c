// The risk register on the real service: numbering, levels, refusals that change nothing,
// reordering, categories with their risks, two accounts kept apart.

#include "project_fixture.hpp"

#include <future>
#include <set>

using namespace orvane::testing;

namespace {

// Only the title and category vary. The ratings are fixed at Indésirable × Possible before and
// Tolérable × Improbable after. LevelsAreTheMatrixsWhateverIsSent relies on these fixed ratings to
// expect HIGH and MEDIUM.
json::object riskBody(const std::string& title, const std::string& category = "Technique") {
  return json::object{{"title", title},
                      {"category", category},
                      {"description", "Le serveur tombe"},
                      {"beforeSeverity", "Indésirable"},
                      {"beforeLikelihood", "Possible"},
                      {"mitigationStrategy", "Sauvegardes"},
                      {"afterSeverity", "Tolérable"},
                      {"afterLikelihood", "Improbable"},
                      {"canContinue", "Oui"}};
}

// Each test gets a fresh service with two hosted accounts. svc is declared before alice and bob.
// Members initialise in declaration order, so the service exists before hostedAccount uses it.
class RisksTest : public ::testing::Test {
 protected:
  ServiceProcess svc{hostedOptions()};
  ApiClient alice = hostedAccount(svc, "alice");
  ApiClient bob = hostedAccount(svc, "bob");

  // Saving the settings gives each account the default categories, as
  // TheProjectComesWithTheDefaultCategoriesOnce shows. riskBody's default "Technique" depends on
  // them.
  void SetUp() override {
    ASSERT_EQ(alice.put("/api/project-settings", validSettings()).status, 200);
    ASSERT_EQ(bob.put("/api/project-settings", validSettings()).status, 200);
  }

  // Any status other than 201 records a failure but does not stop the test. The empty object
  // returned then makes a later at() on it fail as well.
  json::object create(const ApiClient& c, json::object body) {
    auto r = c.post("/api/risks", body);
    EXPECT_EQ(r.status, 201) << r.body;
    return r.status == 201 ? objectOf(r) : json::object{};
  }

  // Everything a refusal must leave as it was, for both accounts.
  std::string state() {
    // Also reads the number counters straight from the store. A refusal that consumed a number
    // would change nothing visible through the API, but it does change this string.
    return alice.get("/api/risks").body + alice.get("/api/risk-categories").body + bob.get("/api/risks").body +
           bob.get("/api/risk-categories").body +
           storeSql(svc, "SELECT account_id || ':' || last_number FROM risk_number_counters ORDER BY account_id");
  }
};

std::vector<std::string> titles(const json::array& risks) {
  std::vector<std::string> out;
  for (const auto& r : risks) out.emplace_back(r.at("title").as_string());
  return out;
}

std::vector<std::string> names(const json::array& categories) {
  std::vector<std::string> out;
  for (const auto& c : categories) out.emplace_back(c.at("name").as_string());
  return out;
}

}  // namespace

// The seven defaults come in this order. A second save, even one carrying only projectName, must
// not add them again.
TEST_F(RisksTest, TheProjectComesWithTheDefaultCategoriesOnce) {
  EXPECT_EQ(names(arrayOf(alice.get("/api/risk-categories"))),
            (std::vector<std::string>{"Fonctionnel", "Technique", "Sécurité", "Organisationnel", "Qualité",
                                      "Conformité/LPD", "Projet"}));
  ASSERT_EQ(alice.put("/api/project-settings", json::object{{"projectName", "Autre nom"}}).status, 200);
  EXPECT_EQ(countOf(alice, "/api/risk-categories"), 7u) << "a later save adds nothing";
}

TEST_F(RisksTest, NumbersComeFromACounterAndAreNeverGivenTwice) {
  auto first = create(alice, riskBody("Panne"));
  auto second = create(alice, riskBody("Retard"));
  auto third = create(alice, riskBody("Départ"));
  EXPECT_EQ(first.at("riskNumber"), "R-1");
  EXPECT_EQ(second.at("riskNumber"), "R-2");
  EXPECT_EQ(third.at("riskNumber"), "R-3");
  // Deleting the newest risk, R-3, does not free its number. The counter keeps climbing, so the
  // next risk is R-4. The same holds after deleting the oldest, R-1.
  ASSERT_EQ(alice.del("/api/risks/" + std::to_string(third.at("id").as_int64())).status, 204);
  EXPECT_EQ(create(alice, riskBody("Quatrième")).at("riskNumber"), "R-4") << "the newest number is not reused";
  ASSERT_EQ(alice.del("/api/risks/" + std::to_string(first.at("id").as_int64())).status, 204);
  EXPECT_EQ(create(alice, riskBody("Cinquième")).at("riskNumber"), "R-5");
  // Each account counts its own.
  EXPECT_EQ(create(bob, riskBody("Chez Bob")).at("riskNumber"), "R-1");
  // A new risk goes last, whatever order it sends.
  auto sent = riskBody("Sixième");
  // A client-sent order of 0 is ignored. The new risk is still listed after the three that remain
  // (Panne and Départ are deleted).
  sent["order"] = 0;
  create(alice, sent);
  EXPECT_EQ(titles(arrayOf(alice.get("/api/risks"))),
            (std::vector<std::string>{"Retard", "Quatrième", "Cinquième", "Sixième"}));
}

// Twelve concurrent POSTs from one client. A set equal to R-1 through R-12 means there is no
// duplicate and no gap; a count of 12 means no risk was lost.
TEST_F(RisksTest, SimultaneousCreationsGetDistinctNumbers) {
  std::vector<std::future<HttpResponse>> answers;
  for (int i = 0; i < 12; ++i)
    answers.push_back(std::async(std::launch::async, [&, i] {
      return alice.post("/api/risks", riskBody("Risque " + std::to_string(i)));
    }));
  std::set<std::string> numbers;
  for (auto& f : answers) {
    auto r = f.get();
    // If this assertion returns early, the remaining std::async futures are destroyed. Their
    // destructors wait for the outstanding requests, so nothing runs after the fixture is gone.
    ASSERT_EQ(r.status, 201) << r.body;
    numbers.insert(std::string(objectOf(r).at("riskNumber").as_string()));
  }
  std::set<std::string> expected;
  for (int n = 1; n <= 12; ++n) expected.insert("R-" + std::to_string(n));
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(countOf(alice, "/api/risks"), 12u);
}

// The client sends levels and a number that contradict the ratings. All of them are replaced by
// values the service derives.
TEST_F(RisksTest, LevelsAreTheMatrixsWhateverIsSent) {
  auto body = riskBody("Panne");
  body["beforeRiskLevel"] = "LOW";
  body["afterRiskLevel"] = "EXTREME";
  body["riskNumber"] = "R-99";
  auto r = create(alice, body);
  EXPECT_EQ(r.at("beforeRiskLevel"), "HIGH");  // Possible × Indésirable
  EXPECT_EQ(r.at("afterRiskLevel"), "MEDIUM");  // Improbable × Tolérable
  EXPECT_EQ(r.at("riskNumber"), "R-1");
  EXPECT_EQ(r.at("title"), "Panne");
  EXPECT_EQ(r.at("description"), "Le serveur tombe");
  std::string id = std::to_string(r.at("id").as_int64());

  // The partial update rates the risk Intolérable × Probable before, which gives EXTREME. After,
  // it is Acceptable × Probable, which still gives MEDIUM. The sent level and number are ignored.
  // The blank description is stored as null.
  auto u = alice.put("/api/risks/" + id, json::object{{"beforeSeverity", "Intolérable"},
                                                      {"beforeLikelihood", "Probable"},
                                                      {"afterSeverity", "Acceptable"},
                                                      {"afterLikelihood", "Probable"},
                                                      {"beforeRiskLevel", "LOW"},
                                                      {"description", "  "},
                                                      {"riskNumber", "R-7"}});
  ASSERT_EQ(u.status, 200) << u.body;
  auto updated = objectOf(u);
  EXPECT_EQ(updated.at("beforeRiskLevel"), "EXTREME");
  EXPECT_EQ(updated.at("afterRiskLevel"), "MEDIUM");
  EXPECT_EQ(updated.at("riskNumber"), "R-1");
  EXPECT_TRUE(updated.at("description").is_null()) << "blank is null";
  EXPECT_EQ(updated.at("mitigationStrategy"), "Sauvegardes") << "what is not sent stays";
  auto listed = arrayOf(alice.get("/api/risks"));
  ASSERT_EQ(listed.size(), 1u);
  // The listed entry must equal the PUT response field for field.
  EXPECT_EQ(listed[0].as_object(), updated);
}

TEST_F(RisksTest, RefusedWritesChangeNothing) {
  auto kept = create(alice, riskBody("Panne"));
  std::string id = std::to_string(kept.at("id").as_int64());
  auto bobs = create(bob, riskBody("Chez Bob"));
  std::string bobId = std::to_string(bobs.at("id").as_int64());
  const std::string before = state();

  // Each case differs from a valid body by one field, so the error can only come from that field.
  auto with = [](const char* key, json::value v) {
    auto body = riskBody("Valide");
    body[key] = std::move(v);
    return json::serialize(body);
  };
  // Each case is a method, target, raw body, expected status and exact message. The title case
  // uses 201 characters, one past the 200 allowed. The answer "oui" shows the check is
  // case-sensitive. Foreign and missing ids both answer 404 with the same text.
  struct Case {
    const char* name;
    const char* method;
    std::string target, body;
    int status;
    std::string error;
  } cases[] = {
      {"blank title", "POST", "/api/risks", with("title", "  "), 400, "Le titre du risque est requis."},
      {"long title", "POST", "/api/risks", with("title", json::string(std::string(201, 't'))), 400,
       "Le titre du risque est trop long (200 caractères au plus)."},
      {"unknown category", "POST", "/api/risks", with("category", "Météo"), 400, "La catégorie « Météo » n'existe pas."},
      {"bad severity", "POST", "/api/risks", with("afterSeverity", "Grave"), 400,
       "La gravité après atténuation doit être « Acceptable », « Tolérable », « Indésirable » ou « Intolérable »."},
      {"bad likelihood", "POST", "/api/risks", with("beforeLikelihood", "Rare"), 400,
       "La probabilité avant atténuation doit être « Improbable », « Possible » ou « Probable »."},
      {"bad answer", "POST", "/api/risks", with("canContinue", "oui"), 400,
       "« Continuer? » doit être « Oui » ou « Non »."},
      {"not JSON", "POST", "/api/risks", "{", 400, "Le corps de la requête n'est pas un JSON valide."},
      {"update blank title", "PUT", "/api/risks/" + id, R"({"title": ""})", 400, "Le titre du risque est requis."},
      {"update unknown category", "PUT", "/api/risks/" + id, R"({"category": "Météo", "title": "Autre"})", 400,
       "La catégorie « Météo » n'existe pas."},
      {"update bad rating", "PUT", "/api/risks/" + id, R"({"title": "Autre", "afterLikelihood": "Certain"})", 400,
       "La probabilité après atténuation doit être « Improbable », « Possible » ou « Probable »."},
      {"another account's risk", "PUT", "/api/risks/" + bobId, R"({"title": "Pris"})", 404, "Risque introuvable."},
      {"missing risk", "PUT", "/api/risks/999999", R"({"title": "Pris"})", 404, "Risque introuvable."},
      {"delete another account's risk", "DELETE", "/api/risks/" + bobId, "", 404, "Risque introuvable."},
  };
  // Every refusal is checked for status, message and an unchanged state, across both accounts.
  for (const auto& k : cases) {
    auto r = alice.send(k.method, k.target, k.body);
    EXPECT_EQ(r.status, k.status) << k.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.error) << k.name;
    EXPECT_EQ(state(), before) << k.name;
  }
  // The counter was not used by the refusals.
  EXPECT_EQ(create(alice, riskBody("Suivant")).at("riskNumber"), "R-2");
  // Each route answers 401 to this client before the "{}" body is examined. Otherwise the POST
  // routes would report the body's content instead.
  ApiClient nobody(svc, "");
  for (auto [method, target] : {std::pair{"GET", "/api/risks"}, std::pair{"POST", "/api/risks"},
                                std::pair{"PATCH", "/api/risks/reorder"}, std::pair{"GET", "/api/risks/export-pdf"},
                                std::pair{"GET", "/api/risk-categories"}, std::pair{"POST", "/api/risk-categories"}})
    EXPECT_EQ(nobody.send(method, target, "{}").status, 401) << method << " " << target;
}

TEST_F(RisksTest, CategoriesAreMatchedIgnoringCaseAndAFormerOneStaysWithItsRisk) {
  // The name is trimmed and matched ignoring case, so "  sécurité " is stored under the account's
  // spelling "Sécurité".
  auto r = create(alice, riskBody("Fuite", "  sécurité "));
  EXPECT_EQ(r.at("category"), "Sécurité");
  // A risk filed under a category that has gone since keeps it while it is not changed.
  int64_t account = accountIdOf(svc, "alice");
  // Writing the store directly files the risk under a name absent from the account's categories.
  storeExec(svc, "UPDATE risks SET category = 'Ancienne' WHERE account_id = " + std::to_string(account));
  std::string id = std::to_string(r.at("id").as_int64());
  // Resending the risk's current category alongside another change is accepted, and the old name
  // is kept.
  auto kept = alice.put("/api/risks/" + id, json::object{{"title", "Fuite de données"}, {"category", "Ancienne"}});
  ASSERT_EQ(kept.status, 200) << kept.body;
  EXPECT_EQ(objectOf(kept).at("category"), "Ancienne");
  auto moved = alice.put("/api/risks/" + id, json::object{{"category", "Projet"}});
  ASSERT_EQ(moved.status, 200) << moved.body;
  auto back = alice.put("/api/risks/" + id, json::object{{"category", "Ancienne"}});
  // Once the risk has moved to Projet, "Ancienne" is an unknown category like any other and is
  // refused.
  EXPECT_EQ(back.status, 400) << "once changed, the former category is not offered again";
}

// This account has neither saved settings nor categories. An unknown name is refused and creates
// nothing. A default name creates all seven categories at once.
TEST(RisksWithoutCategories, TheFirstRiskUnderADefaultNameBringsTheDefaults) {
  ServiceProcess svc{hostedOptions()};
  auto c = hostedAccount(svc, "carla");
  auto refused = c.post("/api/risks", riskBody("Panne", "Météo"));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(countOf(c, "/api/risk-categories"), 0u);
  auto r = c.post("/api/risks", riskBody("Panne", "Conformité/LPD"));
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r).at("category"), "Conformité/LPD");
  EXPECT_EQ(countOf(c, "/api/risk-categories"), 7u);
  // The project's first save then adds nothing more.
  ASSERT_EQ(c.put("/api/project-settings", validSettings()).status, 200);
  EXPECT_EQ(countOf(c, "/api/risk-categories"), 7u);
}

TEST_F(RisksTest, ReorderTakesTheWholeRegisterOrNothing) {
  std::vector<int64_t> ids;
  for (const char* t : {"Un", "Deux", "Trois"}) ids.push_back(create(alice, riskBody(t)).at("id").as_int64());
  int64_t bobsId = create(bob, riskBody("Chez Bob")).at("id").as_int64();
  // A full permutation (third, first, second) is accepted. The response is the register in its new
  // order.
  auto r = alice.patch("/api/risks/reorder", json::object{{"orderedIds", json::array{ids[2], ids[0], ids[1]}}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(titles(arrayOf(r)), (std::vector<std::string>{"Trois", "Un", "Deux"}));
  EXPECT_EQ(titles(arrayOf(alice.get("/api/risks"))), (std::vector<std::string>{"Trois", "Un", "Deux"}));

  // The cases answer 409 when the ids are not exactly the register: missing, extra, foreign or
  // unknown. The third case has the right length but a foreign member. Malformed lists and
  // repeated ids answer 400 instead.
  const std::string before = state();
  const std::string changed = "La liste des risques a changé. Rechargez la page.";
  const std::string notAList = "Le champ « orderedIds » doit être une liste d'identifiants de risques.";
  struct Case {
    const char* name;
    json::value ordered;
    int status;
    std::string error;
  } cases[] = {
      {"partial", json::array{ids[0], ids[1]}, 409, changed},
      {"another account's id", json::array{ids[0], ids[1], ids[2], bobsId}, 409, changed},
      {"another account's id instead", json::array{ids[0], ids[1], bobsId}, 409, changed},
      {"unknown id", json::array{ids[0], ids[1], ids[2], 999999}, 409, changed},
      {"duplicate", json::array{ids[0], ids[1], ids[1], ids[2]}, 400,
       "La liste « orderedIds » nomme un risque plus d'une fois."},
      {"not a list", json::value("1,2,3"), 400, notAList},
      {"not ids", json::array{ids[0], "deux", ids[2]}, 400, notAList},
      {"missing", nullptr, 400, notAList},
  };
  for (const auto& k : cases) {
    json::object body;
    // A null case stands for the missing field, so the key is left out of the body rather than
    // sent as null.
    if (!k.ordered.is_null()) body["orderedIds"] = k.ordered;
    auto refused = alice.patch("/api/risks/reorder", body);
    EXPECT_EQ(refused.status, k.status) << k.name << ": " << refused.body;
    EXPECT_EQ(errorOf(refused), k.error) << k.name;
    EXPECT_EQ(state(), before) << k.name;
  }
  // An empty register takes the empty list.
  ServiceProcess other{hostedOptions()};
  // A register with no risks accepts the empty list and returns an empty list.
  auto empty = hostedAccount(other, "dora").patch("/api/risks/reorder", json::object{{"orderedIds", json::array{}}});
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body, "[]");
}

TEST_F(RisksTest, CategoriesAreCreatedRenamedAndDeletedWithTheirRisks) {
  // The name is trimmed, and the new category is listed after the defaults.
  auto created = alice.post("/api/risk-categories", json::object{{"name", "  Budget "}});
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(objectOf(created).at("name"), "Budget");
  EXPECT_EQ(names(arrayOf(alice.get("/api/risk-categories"))).back(), "Budget") << "creation order";
  // The same name is free in another account.
  EXPECT_EQ(bob.post("/api/risk-categories", json::object{{"name", "Budget"}}).status, 201);

  create(alice, riskBody("Serveur", "Technique"));
  create(alice, riskBody("Réseau", "Technique"));
  create(alice, riskBody("Tests", "Qualité"));
  create(bob, riskBody("Chez Bob", "Technique"));
  // The category ids are found by name among Alice's categories.
  int64_t technique = 0, qualite = 0, projet = 0;
  for (const auto& c : arrayOf(alice.get("/api/risk-categories"))) {
    if (c.at("name") == "Technique") technique = c.at("id").as_int64();
    if (c.at("name") == "Qualité") qualite = c.at("id").as_int64();
    if (c.at("name") == "Projet") projet = c.at("id").as_int64();
  }
  // Budget2 exists only in Bob's account. It serves as a fallback that Alice cannot use.
  int64_t bobsCategory = arrayOf(bob.get("/api/risk-categories"))[0].at("id").as_int64();
  ASSERT_EQ(bob.post("/api/risk-categories", json::object{{"name", "Budget2"}}).status, 201);

  const std::string before = state();
  const std::string duplicate = "Une catégorie porte déjà ce nom.";
  const std::string noFallback = "Choisissez une autre catégorie existante pour reprendre les risques de celle-ci.";
  auto path = [](int64_t id) { return "/api/risk-categories/" + std::to_string(id); };
  // Duplicates are matched ignoring case and accents' capitals, as with "budget" and " SÉCURITÉ ".
  // A name of 101 characters is one past the 100 allowed. Every unusable fallback gets the same
  // message, including the category itself spelled "qualité".
  struct Case {
    const char* name;
    const char* method;
    std::string target, body;
    int status;
    std::string error;
  } cases[] = {
      {"duplicate", "POST", "/api/risk-categories", R"({"name": "budget"})", 409, duplicate},
      {"duplicate with accents in capitals", "POST", "/api/risk-categories", R"({"name": " SÉCURITÉ "})", 409,
       duplicate},
      {"blank", "POST", "/api/risk-categories", R"({"name": "   "})", 400, "Le nom de la catégorie est requis."},
      {"too long", "POST", "/api/risk-categories", R"({"name": ")" + std::string(101, 'x') + R"("})", 400,
       "Le nom de la catégorie est trop long (100 caractères au plus)."},
      {"rename onto another", "PUT", path(technique), R"({"name": "projet"})", 409, duplicate},
      {"rename blank", "PUT", path(technique), R"({"name": ""})", 400, "Le nom de la catégorie est requis."},
      {"rename another account's", "PUT", path(bobsCategory), R"({"name": "Pris"})", 404, "Catégorie introuvable."},
      {"delete without fallback", "DELETE", path(qualite), "", 400, noFallback},
      {"delete with an empty fallback", "DELETE", path(qualite), R"({"fallbackCategory": ""})", 400, noFallback},
      {"delete into itself", "DELETE", path(qualite), R"({"fallbackCategory": "qualité"})", 400, noFallback},
      {"delete into an unknown one", "DELETE", path(qualite), R"({"fallbackCategory": "Météo"})", 400, noFallback},
      {"delete into another account's", "DELETE", path(qualite), R"({"fallbackCategory": "Budget2"})", 400,
       noFallback},
      {"delete another account's", "DELETE", path(bobsCategory), R"({"fallbackCategory": "Projet"})", 404,
       "Catégorie introuvable."},
  };
  for (const auto& k : cases) {
    auto r = alice.send(k.method, k.target, k.body);
    EXPECT_EQ(r.status, k.status) << k.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.error) << k.name;
    EXPECT_EQ(state(), before) << k.name;
  }

  // A rename carries its risks; another account's risks under the same name stay.
  auto renamed = alice.put(path(technique), json::object{{"name", "Technologie"}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(objectOf(renamed).at("name"), "Technologie");
  int moved = 0;
  for (const auto& r : arrayOf(alice.get("/api/risks")))
    if (r.at("category") == "Technologie") ++moved;
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(arrayOf(bob.get("/api/risks"))[0].at("category"), "Technique");
  // The same name in other letters is a rename of itself.
  EXPECT_EQ(alice.put(path(technique), json::object{{"name", "TECHNOLOGIE"}}).status, 200);

  // Deleting moves its risks to the fallback, named in any case.
  auto deleted = alice.del(path(qualite), R"({"fallbackCategory": "projet"})");
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_EQ(deleted.json(), json::parse(R"({"risksUpdated": 1})"));
  for (const auto& r : arrayOf(alice.get("/api/risks"))) EXPECT_NE(r.at("category"), "Qualité");
  // The count is seven defaults, plus Budget, minus Qualité, which makes 7.
  EXPECT_EQ(countOf(alice, "/api/risk-categories"), 7u);  // 7 + Budget − Qualité
  auto again = alice.del(path(projet), R"({"fallbackCategory": "Budget"})");
  ASSERT_EQ(again.status, 200);
  // Projet now holds the Tests risk moved from Qualité. Deleting it moves that one risk on to
  // Budget.
  EXPECT_EQ(again.json(), json::parse(R"({"risksUpdated": 1})")) << "the risk moved there before moves on";
}
