// The deliverables checklist through the real service: created once with the project (or at
// the first read of a project set up before it existed), its changes and their refusals, and
// the account boundary.

#include "planning_fixture.hpp"

#include <atomic>
#include <thread>

using namespace orvane::testing;

namespace {

// The labels in the order the list must return them; the tests compare items by position against
// this order.
const std::vector<std::string> kLabels{"Cahier des charges signé",    "Planification initiale",
                                       "Journal de travail",          "Rapport de projet (dossier)",
                                       "Résumé du TPI",               "Code source / réalisation",
                                       "Présentation"};

// On a failed read this gives an empty array after recording the failure, so callers see a size
// mismatch rather than a crash.
json::array checklistOf(const ApiClient& c) {
  auto r = c.get("/api/checklist");
  EXPECT_EQ(r.status, 200) << r.body;
  return r.status == 200 ? r.json().as_array() : json::array{};
}

// The stored row of an item, every column, as the store holds it.
std::string rowOf(const ServiceProcess& svc, int64_t id) {
  // The whole row as one text, timestamps included, so a refused change that still touched any
  // column, even updated_at, makes the before and after texts differ.
  return storeSql(svc,
                  "SELECT item_key, label, description, status, is_done, planned_date, actual_date, \"order\", "
                  "created_at, updated_at FROM checklist_items WHERE id = " +
                      std::to_string(id));
}

// The key and planned date of each item of one account, in creation order; comparing these texts
// checks two accounts against each other or one account before and after.
std::string itemsOf(const ServiceProcess& svc, const std::string& account) {
  return storeSql(svc,
                  "SELECT c.item_key, c.planned_date FROM checklist_items c JOIN accounts a ON a.id = c.account_id "
                  "WHERE a.email = '" + account + "@example.test' ORDER BY c.id");
}

HttpResponse patch(const ApiClient& c, int64_t id, const std::string& body) {
  return c.patch("/api/checklist/" + std::to_string(id), body);
}

}  // namespace

TEST(Checklist, CreatedWithTheProjectsFirstSaveAndNeverAgain) {
  ServiceProcess svc(hostedOptions());
  struct Case {
    const char* account;
    const char* start;
    const char* end;
    json::array excluded;
    const char* first;
    const char* last;
  } cases[] = {
      {"sunday", "2026-03-01", "2026-03-28", {0, 6}, "2026-03-02", "2026-03-27"},
      {"mondays", "2026-03-02", "2026-03-27", {1, 5}, "2026-03-03", "2026-03-26"},
      {"weekend", "2026-03-07", "2026-03-08", {0, 6}, "2026-03-07", "2026-03-08"},
  };
  // Each case uses its own account, so each list is created from that account's first save alone.
  for (const auto& k : cases) {
    auto c = hostedAccount(svc, k.account);
    EXPECT_EQ(checklistOf(c).size(), 0u) << "no project yet";
    auto settings = validSettings();
    settings["startDate"] = k.start;
    settings["endDate"] = k.end;
    settings["excludedDays"] = k.excluded;
    // Once the save answers, the seven rows must already exist, without a GET in between.
    ASSERT_EQ(c.put("/api/project-settings", settings).status, 200);
    // Created by the save itself, before any read.
    EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM checklist_items c JOIN accounts a ON a.id = c.account_id WHERE "
                            "a.email = '" + std::string(k.account) + "@example.test'"),
              "7")
        << k.account;

    auto items = checklistOf(c);
    ASSERT_EQ(items.size(), kLabels.size()) << k.account;
    for (size_t i = 0; i < items.size(); ++i) {
      const auto& item = items[i].as_object();
      EXPECT_EQ(item.at("label"), kLabels[i].c_str()) << k.account;
      EXPECT_FALSE(item.at("description").as_string().empty());
      EXPECT_EQ(item.at("status"), "todo");
      EXPECT_EQ(item.at("isDone"), false);
      EXPECT_TRUE(item.at("actualDate").is_null());
      // The first two items are planned on the first day of the range that is not excluded and the
      // others on the last such day; for the first case the range opens on an excluded Sunday and
      // ends on an excluded Saturday, so they land on the Monday after and the Friday before; when
      // every day is excluded, as in the third case, the start and end dates themselves are used.
      EXPECT_EQ(item.at("plannedDate"), i < 2 ? k.first : k.last) << k.account << " " << i;
    }

    // Later saves, even of other dates, leave the list as it is.
    std::string stored = itemsOf(svc, k.account);
    std::string answered = c.get("/api/checklist").body;
    settings["startDate"] = "2026-04-06";
    settings["endDate"] = "2026-04-24";
    ASSERT_EQ(c.put("/api/project-settings", settings).status, 200);
    // A save carrying only the project name is accepted as well, and it must not rebuild the list
    // either.
    ASSERT_EQ(c.put("/api/project-settings", json::object{{"projectName", "Autre nom"}}).status, 200);
    EXPECT_EQ(itemsOf(svc, k.account), stored) << k.account;
    EXPECT_EQ(c.get("/api/checklist").body, answered) << k.account;
  }
}

TEST(Checklist, AProjectSetUpBeforeTheListGetsItAtItsFirstRead) {
  ServiceProcess svc(hostedOptions());
  auto c = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(c.put("/api/project-settings", validSettings()).status, 200);
  ASSERT_EQ(bob.put("/api/project-settings", validSettings()).status, 200);
  std::string bobs = itemsOf(svc, "bob");
  // As a database from before the checklist: settings, no item.
  storeExec(svc, "DELETE FROM checklist_items WHERE account_id = (SELECT id FROM accounts WHERE email = "
                 "'alice@example.test')");
  ASSERT_EQ(itemsOf(svc, "alice"), "");

  // Several windows opening at once still create one list.
  std::atomic<int> failures{0};
  // Six reads race to create the missing list; each must see exactly seven items, and the count
  // below shows no duplicates were stored.
  std::vector<std::thread> readers;
  for (int i = 0; i < 6; ++i)
    readers.emplace_back([&] {
      auto r = c.get("/api/checklist");
      if (r.status != 200 || r.json().as_array().size() != 7) {
        ++failures;
        ADD_FAILURE() << r.status << " " << r.body;
      }
    });
  for (auto& t : readers) t.join();
  EXPECT_EQ(failures.load(), 0);
  auto items = checklistOf(c);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].at("plannedDate"), "2026-03-02");
  EXPECT_EQ(items[6].at("plannedDate"), "2026-03-27");
  // The store answers both counts in one row, separated by a bar; equal counts of rows and of
  // distinct keys mean each deliverable was created once.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*), COUNT(DISTINCT item_key) FROM checklist_items WHERE account_id = "
                          "(SELECT id FROM accounts WHERE email = 'alice@example.test')"),
            "7|7");
  // Rebuilding one account's list leaves the other's keys and dates as they were.
  EXPECT_EQ(itemsOf(svc, "bob"), bobs);
}

TEST(Checklist, ChangesKeepDoneEqualToValidated) {
  // The desktop service takes no sign-in, so its client works directly on the one local project.
  ServiceProcess svc;
  auto c = desktopClient(svc);
  ASSERT_EQ(c.put("/api/project-settings", validSettings()).status, 200);
  int64_t id = checklistOf(c)[3].at("id").as_int64();
  struct Step {
    const char* body;
    const char* status;
    bool isDone;
  } steps[] = {
      {R"({"status":"in_progress"})", "in_progress", false},
      {R"({"status":"validated"})", "validated", true},
      {R"({"isDone":false})", "todo", false},
      {R"({"isDone":true})", "validated", true},
      {R"({"status":"ready","isDone":false})", "ready", false},
      {R"({"isDone":false})", "ready", false},
      {R"({"status":"validated","isDone":true})", "validated", true},
      {R"({"status":"todo"})", "todo", false},
  };
  for (const auto& k : steps) {
    auto r = patch(c, id, k.body);
    ASSERT_EQ(r.status, 200) << k.body << ": " << r.body;
    EXPECT_EQ(objectOf(r).at("status"), k.status) << k.body;
    EXPECT_EQ(objectOf(r).at("isDone"), k.isDone) << k.body;
    // The answer to the change must equal the item as the list then serves it, so nothing is shown
    // that was not stored.
    EXPECT_EQ(json::serialize(checklistOf(c)[3]), json::serialize(r.json())) << k.body;
  }

  // Dates are set and cleared alone; the status stays.
  auto r = patch(c, id, R"({"plannedDate":"2026-03-20","actualDate":"2026-03-19"})");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(objectOf(r).at("plannedDate"), "2026-03-20");
  EXPECT_EQ(objectOf(r).at("actualDate"), "2026-03-19");
  r = patch(c, id, R"({"plannedDate":null})");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(objectOf(r).at("plannedDate").is_null());
  EXPECT_EQ(objectOf(r).at("actualDate"), "2026-03-19");
  EXPECT_EQ(objectOf(r).at("status"), "todo");
  // A cleared planned date is stored as NULL, which the store prints as an empty field between the
  // bars, and the done flag as zero.
  EXPECT_EQ(storeSql(svc, "SELECT status, is_done, planned_date, actual_date FROM checklist_items WHERE id = " +
                              std::to_string(id)),
            "todo|0||2026-03-19");
}

TEST(Checklist, RefusalsLeaveTheRowAsItWas) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  ASSERT_EQ(c.put("/api/project-settings", validSettings()).status, 200);
  int64_t id = checklistOf(c)[0].at("id").as_int64();
  // The row is first moved off its defaults, so a refusal that reset the status or the actual date
  // would show in the row comparison.
  ASSERT_EQ(patch(c, id, R"({"status":"ready","actualDate":"2026-03-05"})").status, 200);
  std::string row = rowOf(svc, id);
  const char* unknownStatus = "Statut inconnu : choisissez « todo », « in_progress », « ready » ou « validated ».";
  const char* inconsistent = "Un livrable est terminé exactement quand son statut est « validated ».";
  const char* badPlanned = "La date prévue n'est pas une date valide (aaaa-mm-jj).";
  const char* badActual = "La date réelle n'est pas une date valide (aaaa-mm-jj).";
  const char* fixed = "Le libellé et la description d'un livrable ne se modifient pas.";
  const char* nothing = "Rien à modifier : envoyez « status », « isDone », « plannedDate » ou « actualDate ».";
  // Wrong types, null, impossible or padded dates and timestamp forms are each refused with their
  // own message; a fixed field is refused even next to a valid status, and a body with only
  // unknown fields counts as nothing to change.
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {R"({"status":"done"})", unknownStatus},
      {R"({"status":""})", unknownStatus},
      {R"({"status":null})", unknownStatus},
      {R"({"status":3})", unknownStatus},
      {R"({"status":"validated","isDone":false})", inconsistent},
      {R"({"status":"ready","isDone":true})", inconsistent},
      {R"({"isDone":"true"})", "Le champ « isDone » doit être vrai ou faux."},
      {R"({"isDone":null})", "Le champ « isDone » doit être vrai ou faux."},
      {R"({"plannedDate":""})", badPlanned},
      {R"({"plannedDate":"2026-02-30"})", badPlanned},
      {R"({"plannedDate":" 2026-03-02"})", badPlanned},
      {R"({"plannedDate":20260302})", badPlanned},
      {R"({"actualDate":"02.03.2026"})", badActual},
      {R"({"actualDate":"2026-03-02T10:00:00Z"})", badActual},
      {R"({"status":"validated","actualDate":""})", badActual},
      {R"({"label":"Autre"})", fixed},
      {R"({"description":null,"status":"todo"})", fixed},
      {R"({})", nothing},
      {R"({"order":3,"key":"x"})", nothing},
      {R"([])", "Le corps de la requête doit être un objet JSON."},
      {R"({"status":)", "Le corps de la requête n'est pas un JSON valide."},
  };
  for (const auto& k : cases) {
    auto r = patch(c, id, k.body);
    EXPECT_EQ(r.status, 400) << k.body << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.body;
    EXPECT_EQ(rowOf(svc, id), row) << k.body;
  }
  // An id that belongs to no item gives 404 with its own message, unlike the 400 refusals above.
  auto missing = patch(c, 999999, R"({"status":"ready"})");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(errorOf(missing), "Livrable introuvable.");
}

TEST(Checklist, AnotherAccountsItemsAreOutOfReach) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(alice.put("/api/project-settings", validSettings()).status, 200);
  int64_t id = checklistOf(alice)[0].at("id").as_int64();
  std::string row = rowOf(svc, id);

  EXPECT_EQ(checklistOf(bob).size(), 0u);  // Bob has no project yet
  // Another account's item answers exactly as a missing one does, 404 with the same message, so
  // its existence is not revealed.
  auto r = patch(bob, id, R"({"status":"validated"})");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(errorOf(r), "Livrable introuvable.");
  EXPECT_EQ(rowOf(svc, id), row);
  ASSERT_EQ(bob.put("/api/project-settings", validSettings()).status, 200);
  // Once this account has its own list, none of its ids repeat the other account's item.
  for (const auto& item : checklistOf(bob)) EXPECT_NE(item.at("id").as_int64(), id);
  EXPECT_EQ(bob.patch("/api/checklist/" + std::to_string(id), R"({"isDone":true})").status, 404);
  EXPECT_EQ(rowOf(svc, id), row);
}

// The project file carries each item's key, so a restored project is not given the list again.
TEST(Checklist, TheProjectFileCarriesTheKeys) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(alice.put("/api/project-settings", validSettings()).status, 200);
  int64_t id = checklistOf(alice)[4].at("id").as_int64();
  ASSERT_EQ(patch(alice, id, R"({"status":"validated","actualDate":"2026-03-26"})").status, 200);
  // The export carries each item's stable key beside its state, and the import relies on those
  // keys to restore the list.
  auto file = alice.get("/api/project-export");
  ASSERT_EQ(file.status, 200);
  auto exported = file.json().as_object().at("checklist").as_array();
  ASSERT_EQ(exported.size(), 7u);
  EXPECT_EQ(exported[0].at("key"), "cahier_des_charges");

  // Importing another account's file gives the same keys and planned dates, and the status, done
  // flag and actual date of an item come along.
  auto r = bob.post("/api/project-import", file.body);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(itemsOf(svc, "bob"), itemsOf(svc, "alice"));
  auto items = checklistOf(bob);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[4].at("status"), "validated");
  EXPECT_EQ(items[4].at("isDone"), true);
  EXPECT_EQ(items[4].at("actualDate"), "2026-03-26");

  // A file naming one deliverable twice is refused whole.
  auto twice = file.json();
  // The second item now repeats the first one's key; the whole import is refused and the seven
  // items already there stay.
  twice.as_object()["checklist"].as_array()[1].as_object()["key"] = "cahier_des_charges";
  auto refused = bob.post("/api/project-import", json::serialize(twice));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(errorOf(refused), "Fichier invalide : checklist[1].key — Ce livrable figure déjà dans la checklist.");
  EXPECT_EQ(checklistOf(bob).size(), 7u);
}
