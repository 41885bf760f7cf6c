// Milestones through the real service: validation, order by date, updates, deletion and the
// tie from a task.

#include "planning_fixture.hpp"

using namespace orvane::testing;

namespace {

// Builds a milestone body whose description is always null and whose default color is a lowercase
// #rrggbb; tests override single keys.
json::object milestone(const std::string& name, const std::string& date, const std::string& color = "#2563eb") {
  return json::object{{"name", name}, {"date", date}, {"description", nullptr}, {"color", color}};
}

}  // namespace

TEST(Milestones, CreateChecksEachFieldWithItsMessage) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  // Each case puts one bad value into an otherwise valid body and expects a 400 with that exact
  // message.
  struct Case {
    const char* key;
    json::value value;
    const char* message;
  } cases[] = {
      {"name", "   ", "Le nom du jalon est requis."},
      {"name", "", "Le nom du jalon est requis."},
      {"name", nullptr, "Le nom du jalon est requis."},
      {"name", 12, "Le champ « name » doit être un texte."},
      {"name", json::string(std::string(501, 'a')), "Le nom est trop long (500 caractères au plus)."},
      {"date", "", "La date est requise."},
      {"date", "2026-02-29", "La date n'est pas une date valide (aaaa-mm-jj)."},
      {"color", nullptr, "La couleur est requise."},
      {"color", "blue", "La couleur doit être au format #rrggbb."},
      {"color", "#12345g", "La couleur doit être au format #rrggbb."},
      {"color", "#1234567", "La couleur doit être au format #rrggbb."},
  };
  // Each body starts fresh from the valid one, so only the case's key is wrong. For example, 501
  // letters is one past the name limit, and 2026-02-29 does not exist because 2026 is not a leap
  // year.
  for (const auto& k : cases) {
    auto body = milestone("Fin de l'analyse", "2026-03-06");
    body[k.key] = k.value;
    auto r = c.post("/api/milestones", body);
    EXPECT_EQ(r.status, 400) << k.key << " " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.key;
  }
  // None of the rejected creates left a row behind.
  EXPECT_EQ(countOf(c, "/api/milestones"), 0u);

  // The uppercase color and the padded description show the normalising on create: the color comes
  // back lowercase and the description trimmed.
  auto body = milestone("Éé", "2026-03-06", "#D97706");
  body["description"] = "  Remise du rapport  ";
  auto r = c.post("/api/milestones", body);
  ASSERT_EQ(r.status, 201) << r.body;
  auto m = objectOf(r);
  EXPECT_EQ(m.at("name"), "Éé");
  EXPECT_EQ(m.at("color"), "#d97706");
  EXPECT_EQ(m.at("description"), "Remise du rapport");
  EXPECT_EQ(m.at("date"), "2026-03-06");

  // The form's minimum counts what it sends; the service stores the name trimmed.
  body = milestone("  a", "2026-03-09");
  body["description"] = "   ";
  r = c.post("/api/milestones", body);
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r).at("name"), "a");
  // A description of spaces only is stored as null, not as an empty string.
  EXPECT_TRUE(objectOf(r).at("description").is_null());
  // 500 letters of two bytes each are 500 characters.
  std::string accented;
  // Each "é" is two bytes in UTF-8, so this 1000-byte name is accepted only if the limit counts
  // characters.
  for (int i = 0; i < 500; ++i) accented += "é";
  EXPECT_EQ(c.post("/api/milestones", milestone(accented, "2026-03-10")).status, 201);
  // Reads the rows straight from the store, so the trimmed name and the null description are
  // checked as saved, not only as echoed. COALESCE turns null into the text NULL.
  auto stored = storeSql(svc, "SELECT name, COALESCE(description, 'NULL') FROM milestones ORDER BY id");
  EXPECT_EQ(stored, "Éé|Remise du rapport\na|NULL\n" + accented + "|NULL");
}

TEST(Milestones, ListByDateUpdateAndDelete) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  // The later date is created first, so the list order below is by date, not by id.
  int64_t late = idOf(c.post("/api/milestones", milestone("Remise", "2026-03-27")));
  int64_t early = idOf(c.post("/api/milestones", milestone("Analyse", "2026-03-06")));
  auto list = arrayOf(c.get("/api/milestones"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].as_object().at("id").as_int64(), early);

  std::string path = "/api/milestones/" + std::to_string(late);
  // Moving the late milestone before the other puts it first in the list.
  auto moved = c.put(path, milestone("Remise finale", "2026-03-02", "#7c3aed"));
  ASSERT_EQ(moved.status, 200) << moved.body;
  list = arrayOf(c.get("/api/milestones"));
  EXPECT_EQ(list[0].as_object().at("id").as_int64(), late);
  EXPECT_EQ(list[0].as_object().at("name"), "Remise finale");
  EXPECT_EQ(list[0].as_object().at("color"), "#7c3aed");

  // A rejected update writes nothing: the color read back is still the one from the last
  // successful update.
  EXPECT_EQ(c.put(path, milestone("Remise", "2026-03-02", "violet")).status, 400);
  EXPECT_EQ(arrayOf(c.get("/api/milestones"))[0].as_object().at("color"), "#7c3aed");
  // A name of spaces and a tab counts as blank.
  auto blank = c.put(path, json::object{{"name", " \t "}});
  EXPECT_EQ(blank.status, 400);
  EXPECT_EQ(errorOf(blank), "Le nom du jalon est requis.");
  EXPECT_EQ(arrayOf(c.get("/api/milestones"))[0].as_object().at("name"), "Remise finale");
  // A partial update trims too and leaves the other fields as they were.
  auto renamed = c.put(path, json::object{{"name", "  R  "}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(objectOf(renamed).at("name"), "R");
  EXPECT_EQ(objectOf(renamed).at("color"), "#7c3aed");
  EXPECT_EQ(objectOf(renamed).at("date"), "2026-03-02");

  // A second delete and an update of the deleted id both get 404. Only the early milestone
  // remains.
  EXPECT_EQ(c.del(path).status, 204);
  EXPECT_EQ(c.del(path).status, 404);
  EXPECT_EQ(c.put(path, milestone("Remise", "2026-03-02")).status, 404);
  EXPECT_EQ(countOf(c, "/api/milestones"), 1u);
}

TEST(Milestones, ATaskTiedToAMilestoneLosesTheTieWhenItGoes) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t m = idOf(c.post("/api/milestones", milestone("Remise", "2026-03-06")));
  int64_t s = createSection(c, "Présentation");
  auto body = taskBody("Préparer la remise", s, "2026-03-06");
  // milestoneId is sent as a string here and returned as one.
  body["milestoneId"] = std::to_string(m);
  auto r = c.post("/api/tasks", body);
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r).at("milestoneId").as_string(), std::to_string(m));

  // Deleting the milestone keeps the task but clears its milestoneId to null.
  ASSERT_EQ(c.del("/api/milestones/" + std::to_string(m)).status, 204);
  auto tasks = arrayOf(c.get("/api/tasks"));
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_TRUE(tasks[0].as_object().at("milestoneId").is_null());
}

TEST(Milestones, AnotherAccountsMilestonesAreOutOfReach) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  int64_t m = idOf(alice.post("/api/milestones", milestone("Remise", "2026-03-06")));
  std::string path = "/api/milestones/" + std::to_string(m);
  EXPECT_EQ(countOf(bob, "/api/milestones"), 0u);
  // Bob gets 404 on Alice's milestone, the same answer as for an id that does not exist.
  EXPECT_EQ(bob.put(path, milestone("Volé", "2026-03-06")).status, 404);
  EXPECT_EQ(bob.del(path).status, 404);
  // Bob cannot tie his task to Alice's milestone either.
  int64_t s = createSection(bob, "Présentation");
  auto body = taskBody("Tâche de Bob", s);
  body["milestoneId"] = m;
  EXPECT_EQ(bob.post("/api/tasks", body).status, 400);
  // After Bob's attempts, Alice's milestone still has its original name.
  EXPECT_EQ(arrayOf(alice.get("/api/milestones"))[0].as_object().at("name"), "Remise");
}
