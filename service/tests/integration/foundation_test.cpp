// The service's start, modes, settings and serving rules, on the real binary.

#include "support/api_client.hpp"
#include "support/service_process.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane::testing;
namespace json = boost::json;

namespace {

std::string errorOf(const HttpResponse& r) {
  auto v = r.json();
  return std::string(v.as_object().at("error").as_string());
}

}  // namespace

TEST(DesktopMode, AnnouncesPortOnStdoutExactly) {
  ServiceProcess svc;
  EXPECT_EQ(svc.stdoutText(), "PORT=" + std::to_string(svc.port()) + "\n");
}

TEST(DesktopMode, LocalSessionOnlyWithTheSecretCookie) {
  ServiceProcess svc;
  struct Case {
    std::string cookie;
    bool signedIn;
  } cases[] = {
      {"", false},
      {"orvane_desktop=" + kTestSecret, true},
      {"other=1; orvane_desktop=" + kTestSecret + "; x=y", true},
      {"orvane_desktop=" + kTestSecret + "x", false},
      {"orvane_desktop=" + kTestSecret.substr(0, kTestSecret.size() - 1), false},
      {"orvane_desktop=", false},
  };
  for (const auto& c : cases) {
    ApiClient client(svc, c.cookie);
    auto session = client.get("/api/auth/get-session");
    ASSERT_EQ(session.status, 200) << c.cookie;
    EXPECT_EQ(!session.json().is_null(), c.signedIn) << c.cookie;
    auto settings = client.get("/api/project-settings");
    EXPECT_EQ(settings.status, c.signedIn ? 200 : 401) << c.cookie;
  }
  auto session = desktopClient(svc).get("/api/auth/get-session").json().as_object();
  EXPECT_TRUE(session.at("user").as_object().contains("email"));
  EXPECT_EQ(session.at("user").as_object().at("role").as_string(), "user");
}

TEST(DesktopMode, ShortOrMissingSecretNeverOpensTheSession) {
  for (std::string secret : {std::string(""), std::string("short-secret-31-characters-long")}) {
    ServiceProcess::Options o;
    o.secret = secret;
    ServiceProcess svc(o);
    ApiClient client(svc, "orvane_desktop=" + secret);
    EXPECT_TRUE(client.get("/api/auth/get-session").json().is_null()) << secret.size();
    EXPECT_EQ(client.get("/api/project-settings").status, 401);
  }
}

TEST(DesktopMode, SecretNeverAppearsInLogsOrAnswers) {
  ServiceProcess svc;
  auto client = desktopClient(svc);
  auto session = client.get("/api/auth/get-session");
  client.put("/api/project-settings", json::value(validSettings()));
  client.get("/api/project-settings?x=" + kTestSecret);
  EXPECT_EQ(session.body.find(kTestSecret), std::string::npos);
  svc.stop();
  EXPECT_EQ(svc.stderrText().find(kTestSecret), std::string::npos);
  EXPECT_NE(svc.stderrText().find("GET /api/project-settings 200"), std::string::npos);
}

TEST(DesktopMode, RestartKeepsPortAndData) {
  TempDir dir;
  ServiceProcess::Options o;
  o.dataDir = dir.path() / "data";
  uint16_t firstPort;
  {
    ServiceProcess svc(o);
    firstPort = svc.port();
    ASSERT_EQ(desktopClient(svc).put("/api/project-settings", json::value(validSettings())).status, 200);
  }
  ServiceProcess again(o);
  EXPECT_EQ(again.port(), firstPort);
  auto settings = desktopClient(again).get("/api/project-settings").json();
  ASSERT_TRUE(settings.is_object());
  EXPECT_EQ(settings.as_object().at("projectName").as_string(), "Gestion des stocks");
}

TEST(DesktopMode, TakesAnotherPortWhenTheLastOneIsBusy) {
  TempDir dir;
  ServiceProcess::Options o;
  o.dataDir = dir.path() / "data";
  ServiceProcess first(o);
  ServiceProcess second(o);  // same data folder, the remembered port is taken
  EXPECT_NE(first.port(), second.port());
}

TEST(Startup, UnusableDataFolderEndsWithOneClearLine) {
  TempDir dir;
  auto file = dir.path() / "not-a-folder";
  { std::ofstream(file) << "x"; }
  auto result = runToExit({{"IS_DESKTOP", "true"}, {"DATA_DIR", file.string()}, {"DIST_PATH", dir.path().string()}});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_EQ(result.stdoutText.find("PORT="), std::string::npos);
  EXPECT_NE(result.stderrText.find("fatal"), std::string::npos);
  EXPECT_NE(result.stderrText.find(file.string()), std::string::npos);
}

TEST(Startup, DatabaseSettingsRefusedWithOneClearLine) {
  TempDir dir;
  struct Case {
    std::map<std::string, std::string> env;
    std::string message;
  };
  const std::string secretUrl = "postgresql://orvane:s3cret-pw@127.0.0.1:1/orvane?connect_timeout=5";
  const Case cases[] = {
      {{{"IS_DESKTOP", "true"}, {"DATABASE_URL", "postgresql://orvane@localhost/orvane"}},
       "DATABASE_URL n'est accepté qu'en mode hébergé"},
      {{{"DATABASE_URL", "mysql://orvane@localhost/orvane"}}, "DATABASE_URL doit être une adresse postgresql://"},
      {{{"DATABASE_URL", "postgresql://orvane@localhost/orvane"}, {"DATABASE_POOL_SIZE", "0"}},
       "DATABASE_POOL_SIZE invalide"},
      {{{"DATABASE_URL", secretUrl}}, "impossible d'ouvrir la base de données PostgreSQL"},
  };
  for (const auto& c : cases) {
    auto env = c.env;
    env["DATA_DIR"] = (dir.path() / "data").string();
    env["DIST_PATH"] = dir.path().string();
    auto result = runToExit(env, 20);
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_EQ(result.stdoutText.find("PORT="), std::string::npos) << c.message;
    EXPECT_NE(result.stderrText.find(c.message), std::string::npos) << result.stderrText;
    EXPECT_EQ(result.stderrText.find("s3cret-pw"), std::string::npos) << "the password never reaches the log";
  }
}

TEST(Startup, TimeStampSettingsRefusedWithOneClearLine) {
  TempDir dir;
  const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
      {{{"TSA_URL", "file:///etc/passwd"}}, "TSA_URL doit être une adresse http:// ou https://"},
      {{{"TSA_URL", "tsa.example.org"}}, "TSA_URL doit être une adresse http:// ou https://"},
      {{{"TSA_TIMEOUT_SECONDS", "0"}}, "TSA_TIMEOUT_SECONDS invalide : 0"},
      {{{"TSA_TIMEOUT_SECONDS", "15s"}}, "TSA_TIMEOUT_SECONDS invalide : 15s"},
      {{{"TSA_CA_FILE", (dir.path() / "absent.pem").string()}}, "TSA_CA_FILE introuvable"},
  };
  for (const auto& [variables, message] : cases) {
    auto env = variables;
    env["IS_DESKTOP"] = "true";
    env["DATA_DIR"] = (dir.path() / "data").string();
    env["DIST_PATH"] = dir.path().string();
    auto result = runToExit(env, 20);
    EXPECT_EQ(result.exitCode, 1) << message;
    EXPECT_EQ(result.stdoutText.find("PORT="), std::string::npos) << message;
    EXPECT_NE(result.stderrText.find(message), std::string::npos) << result.stderrText;
  }
}

TEST(Startup, CreatesMissingFolders) {
  TempDir dir;
  ServiceProcess::Options o;
  o.dataDir = dir.path() / "a" / "b" / "data";
  o.env["UPLOADS_DIR"] = (dir.path() / "u" / "uploads").string();
  ServiceProcess svc(o);
  EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b" / "data"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "u" / "uploads"));
  EXPECT_TRUE(fs::exists(dir.path() / "a" / "b" / "data" / "orvane.db"));
}

TEST(HostedMode, NoSessionWithoutAccountAndDesktopCookieIgnored) {
  ServiceProcess::Options o;
  o.desktop = false;
  o.env["ORVANE_DESKTOP_SECRET"] = kTestSecret;
  ServiceProcess svc(o);
  auto client = desktopClient(svc);
  EXPECT_TRUE(client.get("/api/auth/get-session").json().is_null());
  EXPECT_EQ(client.get("/api/project-settings").status, 401);
}

TEST(LocalLink, OpensTheDesktopSessionOnce) {
  ServiceProcess::Options o;
  o.secret = "";
  o.args = {"--local-link"};
  ServiceProcess svc(o);
  std::string err;
  for (int i = 0; i < 100 && err.find("token=") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    err = svc.stderrText();
  }
  auto pos = err.find("/api/auth/local-link?token=");
  ASSERT_NE(pos, std::string::npos) << err;
  std::string target = err.substr(pos, err.find('\n', pos) - pos);
  auto first = svc.request("GET", target);
  EXPECT_EQ(first.status, 302);
  EXPECT_EQ(first.header("location"), "/");
  std::string setCookie = first.header("set-cookie");
  ASSERT_EQ(setCookie.rfind("orvane_desktop=", 0), 0u);
  EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
  std::string cookie = setCookie.substr(0, setCookie.find(';'));
  EXPECT_FALSE(ApiClient(svc, cookie).get("/api/auth/get-session").json().is_null());
  // Used once: the same address no longer works.
  EXPECT_EQ(svc.request("GET", target).status, 403);
  EXPECT_EQ(svc.request("GET", "/api/auth/local-link?token=guess").status, 403);
}

class SettingsTest : public ::testing::Test {
 protected:
  ServiceProcess svc;
  ApiClient client = desktopClient(svc);
};

TEST_F(SettingsTest, NullUntilSetThenRoundTrip) {
  auto before = client.get("/api/project-settings");
  EXPECT_EQ(before.status, 200);
  EXPECT_TRUE(before.json().is_null());

  auto body = validSettings();
  body["expertName"] = "  ";
  body["totalHours"] = 90;
  body["excludedDays"] = json::array{6, 0, 3};
  body["methodology"] = "iperka";
  body["journalStartTimePrefill"] = "current";
  body["sendWeeklyDigest"] = false;
  body["workingHours"] = json::parse(R"({"morning":{"start":"08:00","end":"12:00"},
      "afternoon":{"start":"13:00","end":"17:00"},
      "breaks":[{"start":"10:00","duration":15,"label":"Pause matin"}]})");
  body["updatedAt"] = "1999-01-01T00:00:00.000Z";  // read only: ignored
  auto put = client.put("/api/project-settings", json::value(body));
  ASSERT_EQ(put.status, 200) << put.body;

  auto got = client.get("/api/project-settings").json().as_object();
  EXPECT_EQ(got.at("projectName").as_string(), "Gestion des stocks");
  EXPECT_TRUE(got.at("expertName").is_null());
  EXPECT_EQ(got.at("totalHours").as_int64(), 90);
  EXPECT_EQ(json::serialize(got.at("excludedDays")), "[0,3,6]");
  EXPECT_EQ(got.at("methodology").as_string(), "iperka");
  EXPECT_EQ(got.at("journalStartTimePrefill").as_string(), "current");
  EXPECT_FALSE(got.at("sendWeeklyDigest").as_bool());
  EXPECT_EQ(got.at("workingHours").at("breaks").at(0).at("label").as_string(), "Pause matin");
  EXPECT_NE(got.at("updatedAt").as_string(), "1999-01-01T00:00:00.000Z");
}

TEST_F(SettingsTest, DefaultsAndPartialUpdateKeepTheRest) {
  ASSERT_EQ(client.put("/api/project-settings", json::value(validSettings())).status, 200);
  auto got = client.get("/api/project-settings").json().as_object();
  EXPECT_EQ(json::serialize(got.at("excludedDays")), "[0,6]");
  EXPECT_EQ(got.at("methodology").as_string(), "hermes");
  EXPECT_EQ(got.at("journalStartTimePrefill").as_string(), "auto");
  EXPECT_TRUE(got.at("sendWeeklyDigest").as_bool());
  EXPECT_TRUE(got.at("workingHours").is_null());

  ASSERT_EQ(client.put("/api/project-settings", R"({"projectName":"Nouveau nom"})").status, 200);
  got = client.get("/api/project-settings").json().as_object();
  EXPECT_EQ(got.at("projectName").as_string(), "Nouveau nom");
  EXPECT_EQ(got.at("candidateName").as_string(), "Léa Martin");
}

TEST_F(SettingsTest, RefusalsChangeNothing) {
  ASSERT_EQ(client.put("/api/project-settings", json::value(validSettings())).status, 200);
  auto stored = client.get("/api/project-settings").body;

  struct Case {
    std::string body;
    std::string message;  // expected error, or a part of it
  } cases[] = {
      {R"({"projectName":""})", "Le nom du projet est requis"},
      {R"({"candidateName":"   "})", "Le nom du candidat est requis"},
      {R"({"companyName":null})", "Le nom de l'entreprise est requis"},
      {R"({"startDate":""})", "La date de début est requise"},
      {R"({"endDate":null})", "La date de fin est requise"},
      {R"({"startDate":"2026-02-30"})", "date de début"},
      {R"({"endDate":"27.03.2026"})", "date de fin"},
      {R"({"startDate":"2026-04-01"})", "La date de fin doit être après la date de début"},
      {R"({"excludedDays":[0,1,2,3,4,5,6]})", "Au moins un jour"},
      {R"({"excludedDays":[7]})", "0 (dimanche) à 6 (samedi)"},
      {R"({"excludedDays":"0,6"})", "liste"},
      {R"({"methodology":"scrum"})", "Méthodologie inconnue"},
      {R"({"journalStartTimePrefill":"later"})", "pré-remplissage"},
      {R"({"workingHours":{"morning":{"start":"8h","end":"12:00"},"afternoon":{"start":"13:00","end":"17:00"}}})",
       "HH:mm"},
      {R"({"workingHours":{"morning":{"start":"08:00","end":"12:00"},"afternoon":{"start":"13:00","end":"17:00"},"breaks":[{"start":"10:00","duration":-5,"label":"x"}]}})",
       "durée d'une pause"},
      {R"({"workingHours":{"morning":{"start":"12:00","end":"08:00"},"afternoon":{"start":"13:00","end":"17:00"}}})",
       "finir après"},
      {R"({"projectName":42})", "doit être un texte"},
      {R"({"totalHours":"beaucoup"})", "doit être un nombre"},
      {R"({"sendWeeklyDigest":"oui"})", "vrai ou faux"},
      {R"([1,2])", "objet JSON"},
      {R"({"projectName": "x",)", "JSON valide"},
      {"", "vide"},
  };
  for (const auto& c : cases) {
    auto r = client.put("/api/project-settings", c.body);
    EXPECT_EQ(r.status, 400) << c.body;
    EXPECT_NE(errorOf(r).find(c.message), std::string::npos) << c.body << " -> " << r.body;
  }
  EXPECT_EQ(client.get("/api/project-settings").body, stored);
}

TEST_F(SettingsTest, FirstSaveNeedsEveryRequiredField) {
  auto r = client.put("/api/project-settings", R"({"projectName":"Seul"})");
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(errorOf(r), "Le nom du candidat est requis");
  EXPECT_TRUE(client.get("/api/project-settings").json().is_null());
}

TEST_F(SettingsTest, WritesFromAnotherOriginAreRefused) {
  auto body = json::serialize(validSettings());
  std::vector<std::pair<std::string, std::string>> cookie{{"Cookie", desktopCookieHeader()}};
  auto withHeaders = [&](std::vector<std::pair<std::string, std::string>> extra) {
    auto h = cookie;
    h.insert(h.end(), extra.begin(), extra.end());
    return svc.request("PUT", "/api/project-settings", body, h);
  };
  EXPECT_EQ(withHeaders({{"Origin", "http://evil.example"}}).status, 403);
  EXPECT_EQ(withHeaders({{"Origin", "null"}, {"Referer", "http://evil.example/page"}}).status, 403);
  EXPECT_EQ(withHeaders({{"Origin", "http://127.0.0.1:" + std::to_string(svc.port() + 1)}}).status, 403);
  EXPECT_TRUE(client.get("/api/project-settings").json().is_null());
  EXPECT_EQ(withHeaders({{"Origin", svc.origin()}}).status, 200);
  EXPECT_EQ(withHeaders({{"Origin", ""}, {"Referer", svc.origin() + "/parametres"}}).status, 200);
}

TEST_F(SettingsTest, OversizedBodyIs413AndServiceGoesOn) {
  std::string huge = R"({"projectName":")" + std::string(11 * 1024 * 1024, 'a') + R"("})";
  auto r = client.put("/api/project-settings", huge);
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(client.get("/api/project-settings").status, 200);
}

TEST_F(SettingsTest, DeepJsonIsRefusedNotCrashing) {
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(client.put("/api/project-settings", deep).status, 400);
  EXPECT_EQ(client.get("/api/auth/get-session").status, 200);
}

TEST(Routing, UnknownApiPathsAndMethods) {
  ServiceProcess svc;
  auto client = desktopClient(svc);
  auto unknown = client.get("/api/nothing-here");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_TRUE(unknown.header("content-type").rfind("application/json", 0) == 0);
  EXPECT_EQ(client.send("DELETE", "/api/project-settings").status, 405);
  auto garbage = sendRaw(svc.port(), HttpRequest{"GET", "/api/project-settings", "", {}});
  EXPECT_EQ(garbage.status, 401);
}

class StaticFilesTest : public ::testing::Test {
 protected:
  static ServiceProcess::Options options(const fs::path& dist) {
    ServiceProcess::Options o;
    o.distPath = dist;
    return o;
  }
  void SetUp() override {
    dist = dir.path() / "dist";
    fs::create_directories(dist / "assets");
    std::ofstream(dist / "index.html") << "<!doctype html><title>Orvane</title>";
    std::ofstream(dist / "assets" / "index-abc123.js") << "console.log(1)";
    std::ofstream(dist / "assets" / "style-def.css") << "body{}";
    std::ofstream(dist / "favicon.svg") << "<svg/>";
    std::ofstream(dir.path() / "secret.txt") << "top secret";
    fs::create_symlink(dir.path() / "secret.txt", dist / "link.txt");
    svc = std::make_unique<ServiceProcess>(options(dist));
  }
  TempDir dir;
  fs::path dist;
  std::unique_ptr<ServiceProcess> svc;
};

TEST_F(StaticFilesTest, MediaTypesAndCaching) {
  struct Case {
    const char* path;
    int status;
    const char* type;
    const char* cache;
  } cases[] = {
      {"/", 200, "text/html", "no-cache"},
      {"/index.html", 200, "text/html", "no-cache"},
      {"/gantt", 200, "text/html", "no-cache"},
      {"/parametres/compte", 200, "text/html", "no-cache"},
      {"/assets/index-abc123.js", 200, "text/javascript", "immutable"},
      {"/assets/style-def.css", 200, "text/css", "immutable"},
      {"/favicon.svg", 200, "image/svg+xml", "no-cache"},
      {"/assets/missing.js", 404, "text/plain", ""},
      {"/missing.png", 404, "text/plain", ""},
  };
  for (const auto& c : cases) {
    auto r = svc->request("GET", c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.header("content-type").rfind(c.type, 0), 0u) << c.path << " " << r.header("content-type");
    if (*c.cache) {
      EXPECT_NE(r.header("cache-control").find(c.cache), std::string::npos) << c.path;
    }
  }
  auto head = svc->request("HEAD", "/assets/index-abc123.js");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("content-length"), "14");
}

TEST_F(StaticFilesTest, NothingOutsideTheFolderIsServed) {
  for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                           "/assets/%2e%2e/%2e%2e/secret.txt", "/link.txt", "/..%5csecret.txt", "/%00index.html",
                           "//secret.txt"}) {
    auto r = sendRaw(svc->port(), HttpRequest{"GET", path, "", {}});
    EXPECT_EQ(r.body.find("top secret"), std::string::npos) << path;
    EXPECT_NE(r.status, 500) << path;
  }
  EXPECT_EQ(svc->request("GET", "/").status, 200);  // still serving
}
