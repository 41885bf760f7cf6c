// The work journal through the real service: the entry rules with their messages, the order of
// the list, updates that merge and re-check, the other account's entries, and the journal's
// JSON file (export, all-or-nothing import, re-import skipping what is stored).

#include "planning_fixture.hpp"

#include <set>

using namespace orvane::testing;

namespace {

json::object entry(const std::string& date, const std::string& content, int64_t minutes,
                   json::value startTime = nullptr) {
  return json::object{{"date", date}, {"content", content}, {"durationMinutes", minutes}, {"startTime", startTime}};
}

int64_t createEntry(const ApiClient& c, const json::object& body) {
  auto r = c.post("/api/journal", body);
  EXPECT_EQ(r.status, 201) << r.body;
  return r.status == 201 ? idOf(r) : 0;
}

std::vector<int64_t> listedIds(const ApiClient& c) {
  std::vector<int64_t> ids;
  for (const auto& e : arrayOf(c.get("/api/journal"))) ids.push_back(e.as_object().at("id").as_int64());
  return ids;
}

// The stored rows of the journal table, whatever the answers say.
std::string journalRows(const ServiceProcess& svc) {
  return storeSql(svc,
                  "SELECT account_id, date, content, duration_minutes, start_time, phase, difficulties, problems, "
                  "solutions, next_steps, help_received, visa_checked, visa_date, updated_at FROM journal_entries "
                  "ORDER BY id");
}

json::array exportedEntries(const ApiClient& c) {
  auto r = c.get("/api/journal/export-json");
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json().as_object().at("entries").as_array();
}

}  // namespace

TEST(Journal, CreateRefusesEachFaultWithItsMessageAndStoresNothing) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  struct Case {
    const char* name;
    const char* key;
    json::value value;
    const char* message;
  } cases[] = {
      {"no date", "date", nullptr, "La date est requise."},
      {"blank date", "date", "  ", "La date est requise."},
      {"date that does not exist", "date", "2026-02-29", "La date n'est pas une date valide (aaaa-mm-jj)."},
      {"Swiss date", "date", "02.03.2026", "La date n'est pas une date valide (aaaa-mm-jj)."},
      {"no summary", "content", nullptr, "Ajoutez un résumé un peu plus détaillé."},
      // Eleven characters but fourteen bytes: characters are counted.
      {"eleven accented characters", "content", "Réunion été", "Ajoutez un résumé un peu plus détaillé."},
      // Long enough only with the spaces around it.
      {"eleven characters padded", "content", "     Réunion été     ", "Ajoutez un résumé un peu plus détaillé."},
      {"summary too long", "content", json::string(std::string(20001, 'a')), "Le résumé est trop long (20 000 caractères au plus)."},
      {"no duration", "durationMinutes", nullptr, "La durée minimum est de 5 minutes."},
      {"zero minutes", "durationMinutes", 0, "La durée minimum est de 5 minutes."},
      {"four minutes", "durationMinutes", 4, "La durée minimum est de 5 minutes."},
      {"negative", "durationMinutes", -30, "La durée minimum est de 5 minutes."},
      {"forgotten timer", "durationMinutes", 1441, "La durée d'une entrée ne peut pas dépasser 24 heures."},
      {"a week", "durationMinutes", 7 * 1440, "La durée d'une entrée ne peut pas dépasser 24 heures."},
      {"fraction of a minute", "durationMinutes", 7.5, "Le champ « durationMinutes » doit être un nombre entier."},
      {"minutes as text", "durationMinutes", "60", "Le champ « durationMinutes » doit être un nombre entier."},
      {"midnight as 24:00", "startTime", "24:00", "Format HH:MM requis."},
      {"one-digit hour", "startTime", "8:00", "Format HH:MM requis."},
      {"sixty minutes", "startTime", "07:60", "Format HH:MM requis."},
      {"unknown phase", "phase", "analyse", "Phase inconnue."},
      {"phase in capitals", "phase", "Conception", "Phase inconnue."},
      {"text too long", "solutions", json::string(std::string(20001, 'b')), "Un des textes est trop long (20 000 caractères au plus)."},
      {"visa date", "visaDate", "2026-02-30", "La date du visa n'est pas une date valide (aaaa-mm-jj)."},
      {"visa as text", "visaChecked", "oui", "Le champ « visaChecked » doit être vrai ou faux."},
  };
  for (const auto& k : cases) {
    auto body = entry("2026-03-02", "Analyse du cahier des charges", 60);
    body[k.key] = k.value;
    auto r = c.post("/api/journal", body);
    EXPECT_EQ(r.status, 400) << k.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.name;
  }
  EXPECT_EQ(countOf(c, "/api/journal"), 0u);
  EXPECT_EQ(journalRows(svc), "");
}

TEST(Journal, CreateStoresTrimmedTextsAndTheLimitsAreInclusive) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  auto body = entry("2026-03-02", "  Réunion été.  ", 5, "23:59");
  body["phase"] = "informer";  // an IPERKA key is kept whatever the methodology
  body["difficulties"] = "  Accès au serveur  ";
  body["problems"] = "   ";
  body["solutions"] = "";
  body["nextSteps"] = nullptr;
  body["visaDate"] = "2026-03-06";
  auto r = c.post("/api/journal", body);
  ASSERT_EQ(r.status, 201) << r.body;
  auto e = objectOf(r);
  EXPECT_GT(e.at("id").as_int64(), 0);
  EXPECT_EQ(e.at("content"), "Réunion été.");
  EXPECT_EQ(e.at("durationMinutes"), 5);
  EXPECT_EQ(e.at("startTime"), "23:59");
  EXPECT_EQ(e.at("phase"), "informer");
  EXPECT_EQ(e.at("difficulties"), "Accès au serveur");
  EXPECT_TRUE(e.at("problems").is_null());
  EXPECT_TRUE(e.at("solutions").is_null());
  EXPECT_TRUE(e.at("nextSteps").is_null());
  EXPECT_TRUE(e.at("helpReceived").is_null());
  EXPECT_EQ(e.at("visaChecked"), false);
  EXPECT_EQ(e.at("visaDate"), "2026-03-06");
  EXPECT_FALSE(e.at("createdAt").as_string().empty());

  // 24 hours exactly, a start at midnight, every text at its longest.
  auto longest = entry("2026-03-03", std::string(20000, 'x'), 1440, "00:00");
  longest["helpReceived"] = std::string(19999, 'y') + "é";
  longest["visaChecked"] = true;
  r = c.post("/api/journal", longest);
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(objectOf(r).at("visaChecked"), true);
  EXPECT_EQ(countOf(c, "/api/journal"), 2u);
  EXPECT_EQ(storeSql(svc, "SELECT content, problems IS NULL FROM journal_entries ORDER BY id LIMIT 1"),
            "Réunion été.|1");
}

TEST(Journal, ListIsNewestDayFirstThenLatestStartWithoutStartLastThenNewest) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  int64_t oldDay = createEntry(c, entry("2026-03-02", "Analyse du cahier des charges", 60, "08:00"));
  int64_t noStartOld = createEntry(c, entry("2026-03-03", "Lecture de la documentation", 30));
  int64_t morning = createEntry(c, entry("2026-03-03", "Maquettes de l'interface", 90, "08:15"));
  int64_t afternoon = createEntry(c, entry("2026-03-03", "Revue avec le formateur", 45, "13:30"));
  int64_t noStartNew = createEntry(c, entry("2026-03-03", "Notes de la journée du mardi", 15));
  int64_t sameStartNew = createEntry(c, entry("2026-03-03", "Deuxième bloc de 08:15 à corriger", 20, "08:15"));
  int64_t newDay = createEntry(c, entry("2026-03-04", "Mise en place du projet", 120, "07:30"));
  EXPECT_EQ(listedIds(c),
            (std::vector<int64_t>{newDay, afternoon, sameStartNew, morning, noStartNew, noStartOld, oldDay}));

  // The file goes the other way round.
  auto file = exportedEntries(c);
  ASSERT_EQ(file.size(), 7u);
  std::vector<std::string> contents;
  for (const auto& e : file) contents.emplace_back(e.as_object().at("content").as_string());
  EXPECT_EQ(contents, (std::vector<std::string>{"Analyse du cahier des charges", "Lecture de la documentation",
                                                "Notes de la journée du mardi", "Maquettes de l'interface",
                                                "Deuxième bloc de 08:15 à corriger", "Revue avec le formateur",
                                                "Mise en place du projet"}));
}

TEST(Journal, UpdateMergesTheSentKeysAndChecksTheResult) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  auto body = entry("2026-03-02", "Analyse du cahier des charges", 120, "08:00");
  body["phase"] = "conception";
  body["solutions"] = "Relecture avec le chef de projet";
  int64_t id = createEntry(c, body);
  std::string path = "/api/journal/" + std::to_string(id);

  auto r = c.put(path, json::object{{"durationMinutes", 180}, {"problems", "  Serveur en panne  "}});
  ASSERT_EQ(r.status, 200) << r.body;
  auto e = objectOf(r);
  EXPECT_EQ(e.at("durationMinutes"), 180);
  EXPECT_EQ(e.at("problems"), "Serveur en panne");
  EXPECT_EQ(e.at("content"), "Analyse du cahier des charges");
  EXPECT_EQ(e.at("startTime"), "08:00");
  EXPECT_EQ(e.at("phase"), "conception");
  EXPECT_EQ(e.at("solutions"), "Relecture avec le chef de projet");

  // Null clears an optional key; a refused update changes nothing.
  r = c.put(path, json::object{{"startTime", nullptr}, {"phase", nullptr}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(objectOf(r).at("startTime").is_null());
  std::string before = journalRows(svc);
  struct Case {
    json::object body;
    const char* message;
  } refusals[] = {
      {{{"content", "Trop court"}}, "Ajoutez un résumé un peu plus détaillé."},
      {{{"date", nullptr}}, "La date est requise."},
      {{{"durationMinutes", 1500}, {"content", "Un résumé assez long"}}, "La durée d'une entrée ne peut pas dépasser 24 heures."},
      {{{"durationMinutes", nullptr}}, "La durée minimum est de 5 minutes."},
      {{{"solutions", "Un texte valide"}, {"startTime", "7h30"}}, "Format HH:MM requis."},
  };
  for (const auto& k : refusals) {
    r = c.put(path, k.body);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(errorOf(r), k.message);
  }
  EXPECT_EQ(journalRows(svc), before);

  // A stored entry that no longer holds (written before the rules) must be mended by the update.
  storeExec(svc, "UPDATE journal_entries SET content = 'Court' WHERE id = " + std::to_string(id));
  r = c.put(path, json::object{{"durationMinutes", 60}});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(errorOf(r), "Ajoutez un résumé un peu plus détaillé.");
  r = c.put(path, json::object{{"content", "Un résumé enfin complet"}});
  EXPECT_EQ(r.status, 200) << r.body;

  EXPECT_EQ(c.put("/api/journal/999999", json::object{{"durationMinutes", 60}}).status, 404);
  EXPECT_EQ(c.put(path, "pas du JSON").status, 400);
  EXPECT_EQ(c.del(path).status, 204);
  auto gone = c.del(path);
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(errorOf(gone), "Entrée introuvable.");
  EXPECT_EQ(c.put(path, json::object{{"durationMinutes", 60}}).status, 404);
  EXPECT_EQ(countOf(c, "/api/journal"), 0u);
}

TEST(Journal, AnotherAccountsEntriesAreOutOfReach) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  int64_t id = createEntry(alice, entry("2026-03-02", "Analyse du cahier des charges", 60, "08:00"));
  std::string path = "/api/journal/" + std::to_string(id);
  std::string before = journalRows(svc);

  EXPECT_EQ(countOf(bob, "/api/journal"), 0u);
  EXPECT_EQ(bob.put(path, json::object{{"content", "Réécrit par un autre compte"}}).status, 404);
  EXPECT_EQ(bob.del(path).status, 404);
  EXPECT_EQ(exportedEntries(bob).size(), 0u);
  // Bob importing Alice's file gets his own copy; hers is neither skipped against nor touched.
  auto file = alice.get("/api/journal/export-json").json();
  auto r = bob.post("/api/journal/import-json", file);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(objectOf(r).at("imported"), 1);
  EXPECT_EQ(countOf(alice, "/api/journal"), 1u);
  EXPECT_EQ(journalRows(svc).substr(0, before.size() + 1), before + "\n") << "Alice's entry is unchanged and first";
  ApiClient nobody(svc, "");
  EXPECT_EQ(nobody.get("/api/journal").status, 401);
  EXPECT_EQ(nobody.post("/api/journal", entry("2026-03-02", "Analyse du cahier des charges", 60)).status, 401);
  EXPECT_EQ(nobody.get("/api/journal/export-json").status, 401);
  EXPECT_EQ(nobody.post("/api/journal/import-json", file).status, 401);
  EXPECT_EQ(countOf(alice, "/api/journal"), 1u);
}

TEST(Journal, ExportWritesEveryFieldButTheIdOldestFirst) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  auto full = entry("2026-03-02", "Analyse du cahier des charges", 240, "08:00");
  full["phase"] = "realisation";
  full["difficulties"] = "Dépendance externe";
  full["problems"] = "Compilation lente";
  full["solutions"] = "Cache du compilateur";
  full["nextSteps"] = "Maquettes";
  full["helpReceived"] = "Formateur : revue du plan";
  full["visaChecked"] = true;
  full["visaDate"] = "2026-03-06";
  createEntry(c, entry("2026-03-03", "Maquettes de l'interface", 30));
  createEntry(c, full);

  auto r = c.get("/api/journal/export-json");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_NE(r.header("content-type").find("application/json"), std::string::npos);
  EXPECT_EQ(r.header("cache-control"), "no-store");
  auto file = r.json().as_object();
  std::vector<std::string> keys;
  for (const auto& kv : file) keys.emplace_back(kv.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "version", "exportedAt", "entries"}));
  EXPECT_EQ(file.at("format"), "tpi-journal");
  EXPECT_EQ(file.at("version"), 1);
  EXPECT_EQ(file.at("exportedAt").as_string().size(), 24u);
  const auto& entries = file.at("entries").as_array();
  ASSERT_EQ(entries.size(), 2u);
  json::object expected = full;
  EXPECT_EQ(entries[0].as_object(), expected);
  std::vector<std::string> entryKeys;
  for (const auto& kv : entries[1].as_object()) entryKeys.emplace_back(kv.key());
  EXPECT_EQ(entryKeys, (std::vector<std::string>{"date", "content", "durationMinutes", "startTime", "phase",
                                                 "difficulties", "problems", "solutions", "nextSteps",
                                                 "helpReceived", "visaChecked", "visaDate"}));
  EXPECT_TRUE(entries[1].as_object().at("startTime").is_null());

  // An empty journal exports an empty list.
  ServiceProcess empty;
  auto fresh = desktopClient(empty);
  EXPECT_EQ(exportedEntries(fresh).size(), 0u);
}

TEST(Journal, ImportRefusesTheWholeFileOnAnyFaultNamingTheEntry) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  createEntry(c, entry("2026-03-01", "Entrée déjà présente au journal", 60));
  std::string before = journalRows(svc);

  auto good = [](int day) {
    return entry("2026-03-1" + std::to_string(day), "Travail du jour numéro " + std::to_string(day), 60, "08:00");
  };
  auto fileWith = [&](json::value third) {
    return json::object{{"format", "tpi-journal"},
                        {"version", 1},
                        {"exportedAt", "2026-03-20T10:00:00.000Z"},
                        {"entries", json::array{good(1), good(2), std::move(third), good(4)}}};
  };
  auto badEntry = [&](const char* key, json::value v) {
    auto e = good(3);
    e[key] = std::move(v);
    return e;
  };
  json::array tooMany;
  for (int i = 0; i < 5001; ++i) tooMany.push_back(good(i % 10));
  struct Case {
    const char* name;
    std::string body;
    const char* message;
  } cases[] = {
      {"short summary", json::serialize(fileWith(badEntry("content", "Trop court"))),
       "Entrée 3 : Ajoutez un résumé un peu plus détaillé."},
      {"over a day", json::serialize(json::array{good(1), good(2), badEntry("durationMinutes", 2000)}),
       "Entrée 3 : La durée d'une entrée ne peut pas dépasser 24 heures."},
      {"no date", json::serialize(fileWith(badEntry("date", nullptr))), "Entrée 3 : La date est requise."},
      {"bad phase", json::serialize(fileWith(badEntry("phase", "tests"))), "Entrée 3 : Phase inconnue."},
      {"not an object", json::serialize(fileWith("Travail du jour")), "Entrée 3 : une entrée doit être un objet JSON."},
      {"empty file", R"({"format":"tpi-journal","version":1,"entries":[]})", "Aucune entrée à importer."},
      {"empty list", "[]", "Aucune entrée à importer."},
      {"other version", R"({"format":"tpi-journal","version":2,"entries":[]})",
       "Cette version du fichier de journal n'est pas prise en charge."},
      {"other format", R"({"format":"tpi-planning","version":1,"entries":[]})",
       "Fichier de journal non reconnu : un export JSON du journal ou une liste d'entrées est attendu."},
      {"entries not a list", R"({"format":"tpi-journal","version":1,"entries":{}})",
       "Fichier de journal non reconnu : un export JSON du journal ou une liste d'entrées est attendu."},
      {"project file", R"({"formatVersion":1,"journal":[]})",
       "Fichier de journal non reconnu : un export JSON du journal ou une liste d'entrées est attendu."},
      {"a number", "42", "Fichier de journal non reconnu : un export JSON du journal ou une liste d'entrées est attendu."},
      {"not JSON", "{\"format\": ", "Le corps de la requête n'est pas un JSON valide."},
      {"too many", json::serialize(tooMany), "Trop d'entrées : 5 000 au plus par import."},
  };
  for (const auto& k : cases) {
    auto r = c.post("/api/journal/import-json", k.body);
    EXPECT_EQ(r.status, 400) << k.name << ": " << r.body.substr(0, 300);
    EXPECT_EQ(errorOf(r), k.message) << k.name;
  }
  EXPECT_EQ(journalRows(svc), before);
}

TEST(Journal, ImportAddsEverythingOnceAndReImportSkipsStoredEntries) {
  ServiceProcess svc(hostedOptions());
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  auto full = entry("2026-03-02", "Analyse du cahier des charges", 240, "08:00");
  full["phase"] = "informer";
  full["helpReceived"] = "Collègue : « aide » & <b>conseils</b>";
  full["visaChecked"] = true;
  full["visaDate"] = "2026-03-06";
  createEntry(alice, full);
  createEntry(alice, entry("2026-03-02", "Analyse du cahier des charges", 240));  // no start: another entry
  createEntry(alice, entry("2026-03-03", "Maquettes de l'interface", 90, "13:00"));
  createEntry(alice, entry("2026-03-03", "Maquettes de l'interface", 90, "13:00"));  // twice the same, kept twice
  auto file = alice.get("/api/journal/export-json").json();

  // Into another account: every entry, equal ones included, and the same file comes back out.
  auto r = bob.post("/api/journal/import-json", file);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(objectOf(r), (json::object{{"imported", 4}, {"skipped", 0}}));
  EXPECT_EQ(exportedEntries(bob), file.as_object().at("entries").as_array());

  // Again: nothing doubles.
  r = bob.post("/api/journal/import-json", file);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(objectOf(r), (json::object{{"imported", 0}, {"skipped", 4}}));
  EXPECT_EQ(countOf(bob, "/api/journal"), 4u);

  // A bare list with one stored entry (spaces around its summary), one changed in duration and
  // one new: only the stored one is skipped.
  auto stored = entry("2026-03-03", "  Maquettes de l'interface ", 90, "13:00");
  auto longer = entry("2026-03-03", "Maquettes de l'interface", 95, "13:00");
  auto fresh = entry("2026-03-04", "Développement du module de stock", 300, "08:00");
  r = bob.post("/api/journal/import-json", json::array{stored, longer, fresh});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(objectOf(r), (json::object{{"imported", 2}, {"skipped", 1}}));
  EXPECT_EQ(countOf(bob, "/api/journal"), 6u);
  EXPECT_EQ(countOf(alice, "/api/journal"), 4u);
}

TEST(Journal, ImportTakesFiveThousandEntries) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  json::array many;
  for (int i = 0; i < 5000; ++i) {
    many.push_back(entry("2026-03-02", "Bloc de travail numéro " + std::to_string(i), 45));
  }
  auto r = c.post("/api/journal/import-json", many);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(objectOf(r).at("imported"), 5000);
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM journal_entries"), "5000");
}
