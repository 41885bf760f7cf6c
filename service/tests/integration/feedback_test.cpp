// POST /api/feedback on the real service: the stored record, refusals that store nothing, the
// limit of ten per rolling hour counted from the stored rows (across a restart, under
// simultaneous sends), and reports kept without their author when the account is deleted.

#include "integration/planning_fixture.hpp"

#include <atomic>
#include <thread>
#include <vector>

using namespace orvane::testing;

namespace {

std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

json::object feedbackBody(const std::string& title = "Le glisser ne marche pas") {
  return json::object{{"type", "bug"},
                      {"title", title},
                      {"description", "Étapes : ouvrir le Gantt, glisser une tâche."},
                      {"pageUrl", "http://127.0.0.1:4312/gantt"},
                      {"userAgent", "Mozilla/5.0 (X11; Linux x86_64)"}};
}

int64_t feedbackRows(const ServiceProcess& svc, const std::string& where = "1 = 1") {
  return std::stoll(storeSql(svc, "SELECT COUNT(*) FROM feedback WHERE " + where));
}

const char* kTooMany = "Trop d'envois. Réessaie dans une heure.";

}  // namespace

TEST(FeedbackRoute, NeedsASession) {
  ServiceProcess svc(hostedOptions());
  for (const std::string& cookie : {std::string(), std::string("orvane_session=pas-une-session")}) {
    auto r = ApiClient(svc, cookie).post("/api/feedback", json::value(feedbackBody()));
    EXPECT_EQ(r.status, 401) << cookie;
    EXPECT_EQ(errorOf(r), "Session expirée. Veuillez vous reconnecter.");
  }
  EXPECT_EQ(feedbackRows(svc), 0);
}

TEST(FeedbackRoute, StoresTheRecordOfTheAccountAndAnswersIt) {
  ServiceProcess svc(hostedOptions());
  auto ana = hostedAccount(svc, "ana");
  auto body = feedbackBody("  Export ICS du journal  ");
  body["type"] = "feature";
  body["description"] = "\n Quel besoin ? Un agenda partagé. \n";
  auto r = ana.post("/api/feedback", json::value(body));
  ASSERT_EQ(r.status, 201) << r.body;
  auto record = objectOf(r);
  EXPECT_GT(record.at("id").as_int64(), 0);
  EXPECT_EQ(record.at("type").as_string(), "feature");
  EXPECT_EQ(record.at("title").as_string(), "Export ICS du journal");
  EXPECT_EQ(record.at("description").as_string(), "Quel besoin ? Un agenda partagé.");
  EXPECT_EQ(record.at("pageUrl").as_string(), "http://127.0.0.1:4312/gantt");
  EXPECT_EQ(record.at("userAgent").as_string(), "Mozilla/5.0 (X11; Linux x86_64)");
  EXPECT_EQ(record.at("status").as_string(), "new");
  std::string createdAt(record.at("createdAt").as_string());
  EXPECT_EQ(createdAt.size(), 24u) << createdAt;  // 2026-12-15T08:15:00.000Z

  int64_t account = std::stoll(storeSql(svc, "SELECT id FROM accounts WHERE email = 'ana@example.test'"));
  EXPECT_EQ(storeSql(svc, "SELECT account_id || '|' || type || '|' || title || '|' || status || '|' || created_at "
                          "FROM feedback WHERE id = " +
                              std::to_string(record.at("id").as_int64())),
            std::to_string(account) + "|feature|Export ICS du journal|new|" + createdAt);

  // Page and browser may be left out or empty: stored and answered as null.
  auto bare = json::object{{"type", "bug"}, {"title", "Sans page"}, {"description", "Rien de plus."}, {"pageUrl", ""}};
  auto r2 = ana.post("/api/feedback", json::value(bare));
  ASSERT_EQ(r2.status, 201) << r2.body;
  EXPECT_TRUE(objectOf(r2).at("pageUrl").is_null());
  EXPECT_TRUE(objectOf(r2).at("userAgent").is_null());
  EXPECT_GT(idOf(r2), record.at("id").as_int64());
  EXPECT_EQ(feedbackRows(svc, "title = 'Sans page' AND page_url IS NULL AND user_agent IS NULL"), 1);
}

TEST(FeedbackRoute, RefusalsStoreNothingAndDoNotCount) {
  ServiceProcess svc(hostedOptions());
  auto ana = hostedAccount(svc, "ana");
  struct Case {
    std::string name;
    std::string body;  // raw, so that bodies which are not JSON objects can be sent too
    std::string error;
  };
  auto with = [](const char* key, json::value v) {
    auto b = feedbackBody();
    b[key] = std::move(v);
    return json::serialize(b);
  };
  auto without = [](const char* key) {
    auto b = feedbackBody();
    b.erase(key);
    return json::serialize(b);
  };
  const std::string badPage = "L'adresse de la page doit être une adresse http:// ou https://.";
  std::vector<Case> cases = {
      {"not JSON", "{titre", "Le corps de la requête n'est pas un JSON valide."},
      {"array body", "[]", "Le corps de la requête doit être un objet JSON."},
      {"unknown type", with("type", "question"), "Le type de retour doit être « bug » ou « feature »."},
      {"type missing", without("type"), "Le type de retour doit être « bug » ou « feature »."},
      {"type as number", with("type", 1), "Le champ « type » doit être un texte."},
      {"title missing", without("title"), "Donne un titre court"},
      {"title blank", with("title", "   "), "Donne un titre court"},
      {"title null", with("title", nullptr), "Donne un titre court"},
      {"title as number", with("title", 5), "Le champ « title » doit être un texte."},
      {"title of 201 accented", with("title", json::value(repeat("é", 201))), "200 caractères max"},
      {"description blank", with("description", "\n\t "), "Décris ton retour"},
      {"description as list", with("description", json::array{"a"}), "Le champ « description » doit être un texte."},
      {"description of 2001", with("description", json::value(repeat("à", 2001))), "2000 caractères max"},
      {"page as object", with("pageUrl", json::object{}), "Le champ « pageUrl » doit être un texte."},
      {"page script", with("pageUrl", "javascript:alert(1)"), badPage},
      {"page relative", with("pageUrl", "/feedback"), badPage},
      {"page of 2049", with("pageUrl", json::value("https://h/" + repeat("a", 2039))),
       "L'adresse de la page dépasse 2048 caractères."},
      {"browser as boolean", with("userAgent", true), "Le champ « userAgent » doit être un texte."},
      {"browser of 501", with("userAgent", json::value(repeat("M", 501))),
       "La description du navigateur dépasse 500 caractères."},
  };
  for (const auto& c : cases) {
    auto r = ana.post("/api/feedback", c.body.c_str());
    EXPECT_EQ(r.status, 400) << c.name << ": " << r.body;
    EXPECT_EQ(errorOf(r), c.error) << c.name;
  }
  EXPECT_EQ(feedbackRows(svc), 0) << "a refusal stored a row";

  // The longest texts pass; with the refusals above, ten sends are still allowed.
  auto longest = feedbackBody(repeat("é", 200));
  longest["description"] = repeat("œ", 2000);
  longest["pageUrl"] = "https://h/" + repeat("a", 2038);
  longest["userAgent"] = repeat("M", 500);
  auto first = ana.post("/api/feedback", json::value(longest));
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(objectOf(first).at("title").as_string(), repeat("é", 200));
  for (int i = 2; i <= 10; ++i)
    EXPECT_EQ(ana.post("/api/feedback", json::value(feedbackBody("Envoi " + std::to_string(i)))).status, 201) << i;
  EXPECT_EQ(feedbackRows(svc), 10);
}

TEST(FeedbackRoute, EleventhWithinAnHourIsRefusedAlsoAfterARestart) {
  TempDir dir;
  auto options = hostedOptions();
  options.dataDir = dir.path() / "data";
  std::string anaCookie;
  {
    ServiceProcess svc(options);
    auto ana = hostedAccount(svc, "ana");
    anaCookie = ana.cookie();
    for (int i = 1; i <= 10; ++i)
      ASSERT_EQ(ana.post("/api/feedback", json::value(feedbackBody("Envoi " + std::to_string(i)))).status, 201) << i;
    auto eleventh = ana.post("/api/feedback", json::value(feedbackBody("Envoi 11")));
    EXPECT_EQ(eleventh.status, 429);
    EXPECT_EQ(errorOf(eleventh), kTooMany);
  }
  // A new process on the same store knows nothing but the rows.
  ServiceProcess again(options);
  ApiClient ana(again, anaCookie);
  auto afterRestart = ana.post("/api/feedback", json::value(feedbackBody("Après redémarrage")));
  EXPECT_EQ(afterRestart.status, 429) << afterRestart.body;
  EXPECT_EQ(errorOf(afterRestart), kTooMany);
  EXPECT_EQ(feedbackRows(again), 10);

  // Each account has its own ten.
  auto bob = hostedAccount(again, "bob");
  EXPECT_EQ(bob.post("/api/feedback", json::value(feedbackBody())).status, 201);

  // The hour rolls: once the oldest send is more than an hour old, one more is allowed, and
  // only one.
  storeExec(again, "UPDATE feedback SET created_at = '2020-01-01T00:00:00.000Z' WHERE title = 'Envoi 1'");
  EXPECT_EQ(ana.post("/api/feedback", json::value(feedbackBody("Une heure plus tard"))).status, 201);
  EXPECT_EQ(ana.post("/api/feedback", json::value(feedbackBody("Encore un"))).status, 429);
  EXPECT_EQ(feedbackRows(again, "account_id = (SELECT id FROM accounts WHERE email = 'ana@example.test')"), 11);
}

TEST(FeedbackRoute, SimultaneousSendsGiveExactlyTen) {
  // Far more senders than the limit, each in its own request thread with its own connection,
  // so that the count and the insert of many of them overlap.
  constexpr int kSenders = 30;
  auto options = hostedOptions();
  options.env["SERVICE_THREADS"] = std::to_string(kSenders);
  options.env["DATABASE_POOL_SIZE"] = std::to_string(kSenders);
  ServiceProcess svc(options);
  auto ana = hostedAccount(svc, "ana");
  std::atomic<int> created{0}, refused{0}, other{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> senders;
  for (int i = 0; i < kSenders; ++i)
    senders.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      auto r = ana.post("/api/feedback", json::value(feedbackBody("Envoi simultané " + std::to_string(i))));
      if (r.status == 201) ++created;
      else if (r.status == 429 && errorOf(r) == kTooMany) ++refused;
      else ++other;
    });
  go = true;
  for (auto& t : senders) t.join();
  EXPECT_EQ(created.load(), 10);
  EXPECT_EQ(refused.load(), kSenders - 10);
  EXPECT_EQ(other.load(), 0) << svc.stderrText();
  EXPECT_EQ(feedbackRows(svc), 10);
}

TEST(FeedbackRoute, AccountDeletionKeepsTheReportsWithoutTheirAuthor) {
  ServiceProcess svc(hostedOptions());
  auto ana = hostedAccount(svc, "ana");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(ana.post("/api/feedback", json::value(feedbackBody("De Ana 1"))).status, 201);
  ASSERT_EQ(ana.post("/api/feedback", json::value(feedbackBody("De Ana 2"))).status, 201);
  ASSERT_EQ(bob.post("/api/feedback", json::value(feedbackBody("De Bob"))).status, 201);
  int64_t bobId = std::stoll(storeSql(svc, "SELECT id FROM accounts WHERE email = 'bob@example.test'"));

  ASSERT_EQ(ana.del("/api/account").status, 200);
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM accounts WHERE email = 'ana@example.test'"), "0");
  EXPECT_EQ(feedbackRows(svc, "title LIKE 'De Ana%' AND account_id IS NULL"), 2);
  EXPECT_EQ(storeSql(svc, "SELECT description FROM feedback WHERE title = 'De Ana 1'"),
            "Étapes : ouvrir le Gantt, glisser une tâche.");
  EXPECT_EQ(feedbackRows(svc, "title = 'De Bob' AND account_id = " + std::to_string(bobId)), 1);
}

TEST(FeedbackRoute, DesktopStoresLocallyAndKeepsReportsOfADeletedAccount) {
  ServiceProcess svc;
  auto local = desktopClient(svc);
  for (int i = 1; i <= 10; ++i)
    ASSERT_EQ(local.post("/api/feedback", json::value(feedbackBody("Local " + std::to_string(i)))).status, 201);
  EXPECT_EQ(local.post("/api/feedback", json::value(feedbackBody("Local 11"))).status, 429);

  ASSERT_EQ(local.del("/api/account").status, 200);
  EXPECT_EQ(feedbackRows(svc, "account_id IS NULL"), 10);
  // The fresh local account is another author, with ten sends of its own.
  EXPECT_EQ(local.post("/api/feedback", json::value(feedbackBody("Nouveau compte"))).status, 201);
  EXPECT_EQ(feedbackRows(svc, "account_id = (SELECT id FROM accounts WHERE is_local = 1)"), 1);
}
