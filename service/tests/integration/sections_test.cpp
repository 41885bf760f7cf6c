// Sections through the real service: appending, renaming, moving with dense orders, deleting
// without losing tasks, and the default sections of each methodology.

#include "planning_fixture.hpp"

using namespace orvane::testing;

namespace {

// "name:order" of every section, in the listed order.
std::vector<std::string> layout(const ApiClient& c) {
  std::vector<std::string> out;
  for (const auto& v : arrayOf(c.get("/api/sections"))) {
    const auto& s = v.as_object();
    // Each entry reads like "A:0", so one comparison checks both order and numbering.
    out.push_back(std::string(s.at("name").as_string()) + ":" + std::to_string(s.at("order").as_int64()));
  }
  return out;
}

}  // namespace

// New sections are appended. The first one gets order 0.
TEST(Sections, CreateAppendsAndChecksNameAndPhase) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  auto r = c.post("/api/sections", json::object{{"name", "  Analyse  "}, {"phase", "initialisation"}});
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r).at("name"), "Analyse");
  EXPECT_EQ(objectOf(r).at("order").as_int64(), 0);
  // A phase of the other methodology is accepted; none is allowed too.
  ASSERT_EQ(c.post("/api/sections", json::object{{"name", "Contrôle"}, {"phase", "controler"}}).status, 201);
  auto none = c.post("/api/sections", json::object{{"name", "Divers"}, {"phase", nullptr}});
  ASSERT_EQ(none.status, 201);
  EXPECT_TRUE(objectOf(none).at("phase").is_null());
  EXPECT_EQ(layout(c), (std::vector<std::string>{"Analyse:0", "Contrôle:1", "Divers:2"}));

  EXPECT_EQ(errorOf(c.post("/api/sections", json::object{{"name", " "}, {"phase", "conception"}})),
            "Le nom de la section est requis.");
  // "tests" is a phase of neither methodology and is refused. The count of 3 shows that refusals
  // add nothing.
  EXPECT_EQ(c.post("/api/sections", json::object{{"name", "X"}, {"phase", "tests"}}).status, 400);
  EXPECT_EQ(countOf(c, "/api/sections"), 3u);
}

TEST(Sections, RenameKeepsThePlaceAndOrderAloneMovesWithDenseRenumbering) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  std::vector<int64_t> ids;
  for (const char* n : {"A", "B", "C", "D"}) ids.push_back(createSection(c, n));
  auto path = [&](int i) { return "/api/sections/" + std::to_string(ids[static_cast<size_t>(i)]); };

  auto renamed = c.put(path(1), json::object{{"name", "Bêta"}, {"phase", "deploiement"}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(objectOf(renamed).at("phase"), "deploiement");
  EXPECT_EQ(layout(c), (std::vector<std::string>{"A:0", "Bêta:1", "C:2", "D:3"}));

  // The web UI saves a drop as one order per changed section, one after another: moving D to
  // the top sends D→0, A→1, Bêta→2, C→3.
  for (auto [i, order] : std::vector<std::pair<int, int>>{{3, 0}, {0, 1}, {1, 2}, {2, 3}})
    ASSERT_EQ(c.put(path(i), json::object{{"order", order}}).status, 200);
  // The first PUT alone already gives D, A, Bêta, C, because the sections above D shift down by
  // one. Each of the next three PUTs sets a section to the place it already holds, so the layout
  // stays the same.
  EXPECT_EQ(layout(c), (std::vector<std::string>{"D:0", "A:1", "Bêta:2", "C:3"}));

  // A position past the end goes last; the orders stay 0..n-1.
  ASSERT_EQ(c.put(path(3), json::object{{"order", 99}}).status, 200);
  // Order 99 places D last, at 3. A, Bêta and C close the gap at 0, 1 and 2.
  EXPECT_EQ(layout(c), (std::vector<std::string>{"A:0", "Bêta:1", "C:2", "D:3"}));

  // A negative order, a blank name and an unknown id are all refused, and the layout is untouched.
  EXPECT_EQ(c.put(path(0), json::object{{"order", -1}}).status, 400);
  EXPECT_EQ(c.put(path(0), json::object{{"name", ""}}).status, 400);
  EXPECT_EQ(c.put("/api/sections/999999", json::object{{"order", 0}}).status, 404);
  EXPECT_EQ(layout(c), (std::vector<std::string>{"A:0", "Bêta:1", "C:2", "D:3"}));
}

TEST(Sections, DeleteKeepsTheTasksUnclassifiedAndTheOrdersDense) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t a = createSection(c, "A");
  int64_t b = createSection(c, "B");
  createSection(c, "C");
  int64_t task = createTask(c, taskBody("Tâche de B", b));

  // C closes the gap, moving from 2 to 1. The task survives with a null sectionId, and a second
  // delete answers 404.
  ASSERT_EQ(c.del("/api/sections/" + std::to_string(b)).status, 204);
  EXPECT_EQ(layout(c), (std::vector<std::string>{"A:0", "C:1"}));
  auto tasks = arrayOf(c.get("/api/tasks"));
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].as_object().at("id").as_int64(), task);
  EXPECT_TRUE(tasks[0].as_object().at("sectionId").is_null());
  EXPECT_EQ(c.del("/api/sections/" + std::to_string(b)).status, 404);
  // The next section is appended after the remaining ones.
  createSection(c, "D");
  // D takes order 2, right after the two sections that remain.
  EXPECT_EQ(layout(c), (std::vector<std::string>{"A:0", "C:1", "D:2"}));
  (void)a;
}

// Each case runs on its own fresh service, so seeding always starts from no sections. Both
// methodologies give the same six names but different phases. A second call creates none and
// answers 200 instead of 201.
TEST(Sections, SeedDefaultsCreatesTheSixSectionsOnceWithTheMethodologysPhases) {
  struct Case {
    const char* query;
    bool iperkaSettings;
    std::vector<std::string> phases;
  } cases[] = {
      {"?methodology=hermes", false,
       {"initialisation", "conception", "realisation", "realisation", "deploiement", "cloture"}},
      {"?methodology=iperka", false, {"informer", "planifier", "realiser", "controler", "evaluer", "evaluer"}},
      // Unknown or missing: the project's methodology, else HERMES.
      {"?methodology=scrum", true, {"informer", "planifier", "realiser", "controler", "evaluer", "evaluer"}},
      {"", false, {"initialisation", "conception", "realisation", "realisation", "deploiement", "cloture"}},
  };
  for (const auto& k : cases) {
    ServiceProcess svc;
    auto c = desktopClient(svc);
    if (k.iperkaSettings) {
      auto settings = validSettings();
      settings["methodology"] = "iperka";
      ASSERT_EQ(c.put("/api/project-settings", settings).status, 200);
    }
    auto r = c.post(std::string("/api/sections/seed-defaults") + k.query);
    ASSERT_EQ(r.status, 201) << k.query << " " << r.body;
    EXPECT_EQ(objectOf(r).at("created").as_int64(), 6);
    std::vector<std::string> names, phases;
    for (const auto& v : arrayOf(c.get("/api/sections"))) {
      names.emplace_back(v.as_object().at("name").as_string());
      phases.emplace_back(v.as_object().at("phase").as_string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Analyse", "Conception", "Réalisation", "Tests", "Documentation",
                                               "Présentation"}));
    EXPECT_EQ(phases, k.phases) << k.query;

    auto again = c.post("/api/sections/seed-defaults?methodology=hermes");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(objectOf(again).at("created").as_int64(), 0);
    EXPECT_EQ(countOf(c, "/api/sections"), 6u);
  }
}

TEST(Sections, AnotherAccountsSectionsAreOutOfReach) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  int64_t section = createSection(alice, "Analyse");
  std::string path = "/api/sections/" + std::to_string(section);
  // Bob gets 404 for Alice's section, the same answer as for a missing id. Alice's section keeps
  // its name and place.
  EXPECT_EQ(bob.put(path, json::object{{"name", "Volée"}}).status, 404);
  EXPECT_EQ(bob.put(path, json::object{{"order", 3}}).status, 404);
  EXPECT_EQ(bob.del(path).status, 404);
  EXPECT_EQ(countOf(bob, "/api/sections"), 0u);
  // Bob's defaults are his own: Alice's section does not stop them.
  EXPECT_EQ(objectOf(bob.post("/api/sections/seed-defaults?methodology=hermes")).at("created").as_int64(), 6);
  auto aliceSections = arrayOf(alice.get("/api/sections"));
  ASSERT_EQ(aliceSections.size(), 1u);
  EXPECT_EQ(aliceSections[0].as_object().at("name"), "Analyse");
}
