// Evaluation criteria through the real service: the grid's list and the import of the official
// criteria; and the project documentation records leaving with their account.

#include "project_fixture.hpp"

using namespace orvane::testing;

namespace {

// Builds one criterion for an import body. A null code or category becomes JSON null, and the
// description is derived from the title.
json::object criterion(const char* code, const char* category, const char* title, int points, int order) {
  return json::object{{"code", code ? json::value(code) : json::value(nullptr)},
                      {"category", category ? json::value(category) : json::value(nullptr)},
                      {"title", title},
                      {"description", "Décrit " + std::string(title)},
                      {"indicator", "0 : non atteint\n3 : atteint"},
                      {"maxPoints", points},
                      {"order", order}};
}

// Wraps the criteria under the "criteria" key that the import route reads.
json::object importBody(json::array criteria) { return json::object{{"criteria", std::move(criteria)}}; }

}  // namespace

// Import is all or nothing: one bad criterion refuses the whole list, and messages count criteria
// from 1.
TEST(EvaluationCriteria, ImportRefusesTheWholeListOnAnyFault) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  struct Case {
    const char* name;
    json::value body;
    const char* message;
  };
  // The valid criterion always comes first, so every fault sits in the second entry and is
  // reported as "Critère 2".
  auto valid = criterion("A-1", "dco", "Analyse", 3, 0);
  // Takes a valid second criterion, overwrites one key with v, and returns the two-item import
  // body.
  auto with = [&](const char* key, json::value v) {
    auto bad = criterion("A-2", "dco", "Planification", 3, 1);
    bad[key] = std::move(v);
    return importBody(json::array{valid, bad});
  };
  const Case cases[] = {
      {"empty list", importBody({}), "Aucun critère à importer."},
      {"no list", json::object{}, "Le champ « criteria » doit être une liste de critères."},
      {"list is text", json::object{{"criteria", "A-1"}}, "Le champ « criteria » doit être une liste de critères."},
      {"short title", with("title", "A"), "Critère 2 : Le titre doit faire au moins 2 caractères."},
      {"no title", with("title", nullptr), "Critère 2 : Le titre doit faire au moins 2 caractères."},
      {"no points", with("maxPoints", 0), "Critère 2 : Minimum 1 point."},
      {"too many points", with("maxPoints", 11), "Critère 2 : Maximum 10 points."},
      {"fractional points", with("maxPoints", 2.5), "Critère 2 : Le nombre de points doit être un nombre entier."},
      {"unknown category", with("category", "bonus"),
       "Critère 2 : La catégorie doit être « dco », « documentation » ou « presentation »."},
      {"negative order", with("order", -1), "Critère 2 : L'ordre doit être un nombre entier positif ou nul."},
      {"code twice", with("code", "A-1"), "Critère 2 : le code A-1 apparaît deux fois dans la liste."},
      {"not an object", importBody(json::array{valid, "A-2"}), "Critère 2 : un critère doit être un objet."},
  };
  for (const auto& k : cases) {
    auto r = c.post("/api/evaluation-criteria/import", k.body);
    EXPECT_EQ(r.status, 400) << k.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.name;
  }
  // Even the valid first criteria were never kept.
  EXPECT_EQ(countOf(c, "/api/evaluation-criteria"), 0u);
}

TEST(EvaluationCriteria, ImportAppendsAndRefusesACodeAlreadyThere) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  EXPECT_EQ(countOf(c, "/api/evaluation-criteria"), 0u);

  // Orders 1, 0 and 1; the free criterion has no code and no category, and its title has
  // surrounding spaces.
  auto first = c.post("/api/evaluation-criteria/import",
                      importBody({criterion("Doc-1", "documentation", "Rapport", 4, 1),
                                  criterion("A-1", "dco", "Analyse", 3, 0),
                                  criterion(nullptr, nullptr, "  Critère libre  ", 2, 1)}));
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(objectOf(first).at("imported"), 3);
  auto list = arrayOf(c.get("/api/evaluation-criteria"));
  ASSERT_EQ(list.size(), 3u);
  // By order, then id.
  EXPECT_EQ(list[0].at("code"), "A-1");
  // A-1 has order 0. Doc-1 and the free criterion share order 1, and Doc-1, imported first, comes
  // first.
  EXPECT_EQ(list[1].at("code"), "Doc-1");
  EXPECT_TRUE(list[2].at("code").is_null());
  // The title is trimmed, as document titles are.
  EXPECT_EQ(list[2].at("title"), "Critère libre");
  EXPECT_TRUE(list[2].at("category").is_null());
  EXPECT_EQ(list[0].at("indicator"), "0 : non atteint\n3 : atteint");
  EXPECT_EQ(list[0].at("maxPoints"), 3);
  // An imported criterion is linked to no task yet, so linkedTaskIds is null rather than an empty
  // list.
  EXPECT_TRUE(list[0].at("linkedTaskIds").is_null());
  EXPECT_FALSE(std::string(list[0].at("createdAt").as_string()).empty());

  // One code already in the grid refuses the whole list, new codes included.
  auto again = c.post("/api/evaluation-criteria/import",
                      importBody({criterion("EP-1", "presentation", "Présentation", 3, 0),
                                  criterion("A-1", "dco", "Analyse bis", 3, 1)}));
  // A code already in the grid gives 409 rather than 400, and the new EP-1 in the same list is not
  // kept either.
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(errorOf(again), "Le critère A-1 existe déjà.");
  EXPECT_EQ(countOf(c, "/api/evaluation-criteria"), 3u);

  // New criteria come after the grid's last one, in their own order.
  auto more = c.post("/api/evaluation-criteria/import", importBody({criterion("EP-2", "presentation", "Démo", 3, 1),
                                                                    criterion("EP-1", "presentation", "Exposé", 3, 0)}));
  ASSERT_EQ(more.status, 201) << more.body;
  list = arrayOf(c.get("/api/evaluation-criteria"));
  ASSERT_EQ(list.size(), 5u);
  // Among the new ones, EP-1 with order 0 comes before EP-2 with order 1, and both come after the
  // three criteria already there.
  EXPECT_EQ(list[3].at("code"), "EP-1");
  EXPECT_EQ(list[4].at("code"), "EP-2");
  EXPECT_GT(list[3].at("order").as_int64(), list[2].at("order").as_int64());
}

// Grids are kept per account, codes are unique only within one account, and a client without an
// account gets 401.
TEST(EvaluationCriteria, EachAccountHasItsOwnGrid) {
  ServiceProcess svc{hostedOptions()};
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(alice.post("/api/evaluation-criteria/import", importBody({criterion("A-1", "dco", "Analyse", 3, 0)})).status,
            201);
  EXPECT_EQ(countOf(bob, "/api/evaluation-criteria"), 0u);
  // The same code is free in another account.
  EXPECT_EQ(bob.post("/api/evaluation-criteria/import", importBody({criterion("A-1", "dco", "Analyse", 3, 0)})).status,
            201);
  EXPECT_EQ(countOf(alice, "/api/evaluation-criteria"), 1u);
  ApiClient nobody(svc, "");
  EXPECT_EQ(nobody.get("/api/evaluation-criteria").status, 401);
  EXPECT_EQ(nobody.post("/api/evaluation-criteria/import", importBody({criterion("A-9", "dco", "Analyse", 3, 0)})).status,
            401);
}

TEST(ProjectRecords, LeaveWithTheirAccount) {
  ServiceProcess svc{hostedOptions()};
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  // Account ids are read from the store so that each table can be counted per account directly.
  int64_t aliceId = accountIdOf(svc, "alice"), bobId = accountIdOf(svc, "bob");
  buildFullProject(svc, alice, aliceId);
  buildFullProject(svc, bob, bobId);
  // Every table must first hold rows of alice's, so a zero after the deletion shows the rows were
  // removed and were not simply missing.
  const char* tables[] = {"journal_entries",   "risks",     "risk_categories",   "evaluation_criteria",
                          "checklist_items",   "documents", "document_sections", "document_versions",
                          "document_version_sections", "risk_number_counters"};
  for (const char* table : tables)
    ASSERT_GT(storeCount(svc, std::string("SELECT COUNT(*) FROM ") + table + " WHERE account_id = " +
                                  std::to_string(aliceId)),
              0)
        << table;

  // Deleting the account answers 200 here, not 204.
  ASSERT_EQ(alice.del("/api/account").status, 200);
  for (const char* table : tables) {
    EXPECT_EQ(storeCount(svc, std::string("SELECT COUNT(*) FROM ") + table + " WHERE account_id = " +
                                  std::to_string(aliceId)),
              0)
        << table;
    // Bob's rows remain in every table, so the deletion stayed within alice's account.
    EXPECT_GT(storeCount(svc, std::string("SELECT COUNT(*) FROM ") + table + " WHERE account_id = " +
                                  std::to_string(bobId)),
              0)
        << table;
  }
}
