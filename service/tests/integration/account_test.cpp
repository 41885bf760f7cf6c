// DELETE /api/account in both modes, and what the desktop mode answers to account calls.

#include "integration/auth_fixture.hpp"

using namespace orvane::testing;

namespace {

// Settings, a section and a task in it: rows in three tables that cascade from the account.
void fillProject(const ApiClient& c) {
  // ASSERT inside a void helper returns only from this helper on failure, so the calling test goes
  // on running after a failed fill.
  ASSERT_EQ(c.put("/api/project-settings", json::value(validSettings())).status, 200);
  auto section = c.post("/api/sections", json::value{{"name", "Analyse"}, {"phase", "initialisation"}});
  ASSERT_LT(section.status, 300) << section.body;
  // The task must name its section, so the id is read from the section's creation answer; any
  // status under 300 counts as created.
  int64_t sectionId = section.json().at("id").to_number<int64_t>();
  auto task = c.post("/api/tasks", json::value{{"title", "Lire le cahier des charges"},
                                               {"sectionId", sectionId},
                                               {"startDate", "2026-03-02"},
                                               {"endDate", "2026-03-02"},
                                               {"estimatedMinutes", 60}});
  ASSERT_LT(task.status, 300) << task.body;
}

// The three counts come back as one space-separated string in the order settings, sections, tasks,
// so a single comparison such as "2 2 2" checks all three tables at once.
std::string rowCounts(const ServiceProcess& svc) {
  return storeSql(svc,
                "SELECT (SELECT COUNT(*) FROM project_settings) || ' ' || (SELECT COUNT(*) FROM sections) || ' ' || "
                "(SELECT COUNT(*) FROM tasks)");
}

}  // namespace

TEST(AccountDeletion, NeedsASession) {
  ServiceProcess svc(hostedOptions());
  // A client with no cookie and a client whose cookie matches no session must both be refused with
  // 401.
  auto r = ApiClient(svc, "").del("/api/account");
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.json().at("error").as_string(), "Session expirée. Veuillez vous reconnecter.");
  auto forged = ApiClient(svc, "orvane_session=pas-une-session").del("/api/account");
  EXPECT_EQ(forged.status, 401);
}

TEST(AccountDeletion, HostedTakesEveryRowOfTheAccountAndNothingElse) {
  ServiceProcess svc(hostedOptions());
  auto ana = verifiedAccount(svc, "Ana Rossi", "ana@example.ch");
  auto bob = verifiedAccount(svc, "Bob Keller", "bob@example.ch");
  fillProject(ana);
  fillProject(bob);
  // Two accounts filled once each give "2 2 2"; deleting one must leave exactly "1 1 1", which
  // shows the cascade stops at that account's rows.
  ASSERT_EQ(rowCounts(svc), "2 2 2");

  ASSERT_EQ(ana.del("/api/account").status, 200);
  EXPECT_EQ(rowCounts(svc), "1 1 1");
  // No session row may point at an account that no longer exists.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM sessions WHERE account_id NOT IN (SELECT id FROM accounts)"), "0");
  EXPECT_EQ(ana.get("/api/project-settings").status, 401);
  EXPECT_EQ(bob.get("/api/tasks").json().as_array().size(), 1u);
}

TEST(AccountDeletion, DesktopStartsAFreshLocalAccount) {
  // Default options start the service in desktop mode, where the single local account is replaced
  // rather than removed.
  ServiceProcess svc;
  auto c = desktopClient(svc);
  fillProject(c);
  ASSERT_EQ(rowCounts(svc), "1 1 1");

  auto r = c.del("/api/account");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(rowCounts(svc), "0 0 0");
  // Exactly one local account exists after the deletion, created anew for the same desktop cookie.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM accounts WHERE is_local = 1"), "1");
  // The same desktop cookie now reaches the new, empty account.
  auto session = c.get("/api/auth/get-session").json();
  ASSERT_TRUE(session.is_object());
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM accounts"), "1") << "the old account is gone, not kept beside";
  EXPECT_TRUE(c.get("/api/project-settings").json().is_null());
  EXPECT_TRUE(c.get("/api/tasks").json().as_array().empty());
}

TEST(DesktopMode, AccountCallsAnswerAFrenchRefusal) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  struct Case {
    std::string path;
    json::value body;
  } cases[] = {
      {"/api/auth/sign-up/email", {{"name", "Léa"}, {"email", "lea@example.ch"}, {"password", "motdepasse"}}},
      {"/api/auth/sign-in/email", {{"email", "lea@example.ch"}, {"password", "motdepasse"}}},
      {"/api/auth/sign-in/social", {{"provider", "google"}, {"callbackURL", "/dashboard"}}},
      {"/api/auth/request-password-reset", {{"email", "lea@example.ch"}, {"redirectTo", "/reset-password"}}},
      {"/api/auth/reset-password", {{"token", "x"}, {"newPassword", "motdepasse"}}},
      {"/api/auth/send-verification-email", {{"email", "lea@example.ch"}, {"callbackURL", "/dashboard"}}},
  };
  for (const auto& cs : cases) {
    auto r = c.post(cs.path, cs.body);
    EXPECT_EQ(r.status, 403) << cs.path;
    EXPECT_EQ(authCode(r), "NOT_AVAILABLE_IN_DESKTOP") << cs.path;
    EXPECT_EQ(authMessage(r), "L'application de bureau n'utilise pas de compte : cette action n'y est pas disponible.");
  }
  // None of the refused calls may have queued a mail; the outbox directory is not even created.
  EXPECT_FALSE(fs::exists(svc.dataDir() / "outbox"));
  // Signing out answers success; the local session stays, as the shell's cookie does.
  EXPECT_EQ(c.post("/api/auth/sign-out").status, 200);
  // The session answer is still an object, so the local session survived the sign-out.
  EXPECT_FALSE(c.get("/api/auth/get-session").json().is_null());
}

TEST(SocialSignIn, WithoutAProviderAnswersAMessageThePageCanShow) {
  ServiceProcess svc(hostedOptions());
  auto r = ApiClient(svc, "").post("/api/auth/sign-in/social",
                                   json::value{{"provider", "google"}, {"callbackURL", "/dashboard"}});
  // In hosted mode with no social provider set up, the answer is a 400 whose message the sign-in
  // page can show as is.
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(authCode(r), "PROVIDER_NOT_CONFIGURED");
  EXPECT_EQ(authMessage(r),
            "La connexion avec Google n'est pas disponible sur ce service. Utilise ton adresse e-mail et ton mot de "
            "passe.");
}
