// Accounts of the hosted mode on the real binary: the whole journey of one account, the
// refusals of sign-up, and what one account can see of another.

#include "integration/auth_fixture.hpp"

#include <sys/stat.h>

using namespace orvane::testing;

namespace {

// Both passwords are longer than the eight characters the log check at the end demands; the new
// one contains a space and an accented letter, which the reset must accept.
const std::string kPassword = "premier-mot-de-passe";
const std::string kNewPassword = "nouveau mot de passe é";

// A JSON null from get-session means the client's cookie reaches no live session.
bool isNullSession(const ApiClient& client) { return client.get("/api/auth/get-session").json().is_null(); }

}  // namespace

TEST(Accounts, WholeJourneyFromSignUpToDeletion) {
  ServiceProcess svc(hostedOptions());
  const std::string email = "lea.martin@example.ch";

  // Sign-up: the account exists, unverified, without any session.
  auto up = signUp(svc, "Léa Martin", "  Lea.Martin@Example.CH ", kPassword);
  ASSERT_EQ(up.status, 200) << up.body;
  auto user = up.json().at("user").as_object();
  // The sign-up sent the address padded with spaces and in mixed case; it must come back trimmed
  // and lower-cased.
  EXPECT_EQ(user.at("email").as_string(), email);
  EXPECT_EQ(user.at("name").as_string(), "Léa Martin");
  EXPECT_EQ(user.at("emailVerified").as_bool(), false);
  EXPECT_TRUE(up.headersNamed("set-cookie").empty()) << "no session before the address is confirmed";

  auto early = signIn(svc, email, kPassword);
  // The right password on an unverified address gets 403 with its own code, and no cookie is set.
  EXPECT_EQ(early.status, 403);
  EXPECT_EQ(authCode(early), "EMAIL_NOT_VERIFIED");
  EXPECT_EQ(authMessage(early), "Veuillez vérifier votre adresse e-mail avant de vous connecter.");
  EXPECT_TRUE(sessionCookieOf(early).empty());

  // The verification e-mail, in the outbox for the owner only.
  auto files = outboxFiles(svc);
  ASSERT_EQ(files.size(), 1u);
  struct stat st {};
  ASSERT_EQ(stat(files[0].c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits: the mail file must be readable and writable
  // by its owner alone (0600), and the outbox directory must be open to its owner alone (0700).
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((svc.dataDir() / "outbox").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string mail = readText(files[0]);
  EXPECT_NE(mail.find("\nTo: " + email + "\n"), std::string::npos);
  EXPECT_NE(mail.find("Bonjour Léa Martin,"), std::string::npos);
  std::string link = linkIn(mail, "/api/auth/verify-email?");
  // rfind at position 0 is a prefix test: the link must begin with this service's own origin, the
  // verify path and a token parameter.
  ASSERT_EQ(link.rfind(svc.origin() + "/api/auth/verify-email?token=", 0), 0u) << mail;
  // queryValue does not decode, so the callback is compared in its percent-encoded form.
  EXPECT_EQ(queryValue(link, "callbackURL"), "%2Fdashboard");

  // The link verifies, opens a session and lands on the dashboard; it works only once.
  auto verified = ApiClient(svc, "").get(targetOf(link));
  // Opening the link verifies the address and sets a session cookie in the same redirect.
  ASSERT_EQ(verified.status, 302);
  EXPECT_EQ(verified.header("location"), "/dashboard");
  std::string linkCookie = sessionCookieOf(verified);
  ASSERT_FALSE(linkCookie.empty());
  ApiClient fromLink(svc, linkCookie);
  auto session = fromLink.get("/api/auth/get-session").json().as_object();
  EXPECT_EQ(session.at("user").at("email").as_string(), email);
  EXPECT_EQ(session.at("user").at("emailVerified").as_bool(), true);
  EXPECT_EQ(session.at("user").at("role").as_string(), "user");
  // A second use of the same link finds the token already spent: it redirects to the login page
  // with an error and sets no cookie.
  auto again = ApiClient(svc, "").get(targetOf(link));
  EXPECT_EQ(again.header("location"), "/login?error=lien-invalide");
  EXPECT_TRUE(sessionCookieOf(again).empty());

  // Sign-in with the password: a second, independent session.
  auto in = signIn(svc, email, kPassword);
  ASSERT_EQ(in.status, 200) << in.body;
  EXPECT_EQ(in.json().at("user").at("email").as_string(), email);
  EXPECT_TRUE(in.json().at("session").is_object());
  std::string setCookie = in.header("set-cookie");
  EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(setCookie.find("SameSite=Lax"), std::string::npos);
  // 30 days × 86400 seconds = 2592000.
  EXPECT_NE(setCookie.find("Max-Age=2592000"), std::string::npos) << "thirty days";
  // The process serves plain http here; the https case has its own test below.
  EXPECT_EQ(setCookie.find("Secure"), std::string::npos) << "plain http here";
  ApiClient client(svc, sessionCookieOf(in));
  ASSERT_FALSE(isNullSession(client));
  ASSERT_EQ(client.put("/api/project-settings", json::value(validSettings())).status, 200);

  // Sign-out clears the cookie and ends the session on the service, not only in the browser.
  auto out = client.post("/api/auth/sign-out");
  EXPECT_EQ(out.status, 200);
  // The cookie is cleared by sending it with an empty value and Max-Age=0.
  EXPECT_NE(out.header("set-cookie").find("orvane_session=;"), std::string::npos);
  EXPECT_NE(out.header("set-cookie").find("Max-Age=0"), std::string::npos);
  EXPECT_TRUE(isNullSession(client));
  // The API refuses the old cookie, which proves the service deleted the session rather than the
  // browser merely dropping it.
  EXPECT_EQ(client.get("/api/project-settings").status, 401);
  EXPECT_FALSE(isNullSession(fromLink)) << "the other session lives on";

  // Forgotten password: a link to the reset page of this service.
  auto forgot = ApiClient(svc, "").post("/api/auth/request-password-reset",
                                        json::value{{"email", "LEA.martin@example.ch"}, {"redirectTo", "/reset-password"}});
  ASSERT_EQ(forgot.status, 200) << forgot.body;
  auto mails = mailsTo(svc, email);
  ASSERT_EQ(mails.size(), 2u);
  std::string resetLink = linkIn(mails.back(), "/reset-password?token=");
  ASSERT_EQ(resetLink.rfind(svc.origin() + "/reset-password?token=", 0), 0u) << mails.back();
  std::string token = queryValue(resetLink, "token");
  // The token's length is pinned at 43 characters.
  ASSERT_EQ(token.size(), 43u);

  // A too-short password is refused before the token is spent, so the same token still works in
  // the next call.
  auto tooShort = ApiClient(svc, "").post("/api/auth/reset-password",
                                          json::value{{"token", token}, {"newPassword", "court"}});
  EXPECT_EQ(tooShort.status, 400);
  EXPECT_EQ(authCode(tooShort), "PASSWORD_TOO_SHORT");
  auto reset = ApiClient(svc, "").post("/api/auth/reset-password",
                                       json::value{{"token", token}, {"newPassword", kNewPassword}});
  ASSERT_EQ(reset.status, 200) << reset.body << " (a refused password must not use up the token)";
  // The link session from earlier, which survived sign-out, is ended by the reset.
  EXPECT_TRUE(isNullSession(fromLink)) << "a reset ends every session of the account";
  auto reused = ApiClient(svc, "").post("/api/auth/reset-password",
                                        json::value{{"token", token}, {"newPassword", "encore-un-autre"}});
  // A spent token gets the same generic expired-or-invalid refusal as an unknown one.
  EXPECT_EQ(reused.status, 400);
  EXPECT_EQ(authMessage(reused), "Lien expiré ou invalide.");

  auto old = signIn(svc, email, kPassword);
  // The old password no longer signs in after the reset.
  EXPECT_EQ(old.status, 401);
  auto fresh = signIn(svc, email, kNewPassword);
  ASSERT_EQ(fresh.status, 200) << fresh.body;
  ApiClient signedIn(svc, sessionCookieOf(fresh));
  // Settings written before sign-out and reset are still attached to the account.
  EXPECT_EQ(signedIn.get("/api/project-settings").json().at("projectName").as_string(), "Gestion des stocks");

  // Deletion: the account, its data and its sessions are gone; the address is free again.
  auto deleted = signedIn.del("/api/account");
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  // The deletion answer also clears the cookie in the browser.
  EXPECT_NE(deleted.header("set-cookie").find("Max-Age=0"), std::string::npos);
  EXPECT_TRUE(isNullSession(signedIn));
  EXPECT_EQ(signIn(svc, email, kNewPassword).status, 401);
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM accounts"), "0");
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM project_settings"), "0");
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM sessions"), "0");
  // The account's tokens go with it, whether or not they were used.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM auth_tokens"), "0");
  // Once the account is deleted, its address can be signed up again.
  EXPECT_EQ(signUp(svc, "Léa Martin", email, kPassword).status, 200);

  // Nothing secret reached the log: passwords, tokens, cookies.
  svc.stop();
  std::string log = svc.stderrText();
  // A session cookie begins with its 15-character name and equals sign, so substr(15) leaves only
  // the token.
  for (const std::string& secret :
       {kPassword, kNewPassword, token, queryValue(link, "token"), linkCookie.substr(15),
        sessionCookieOf(in).substr(15), sessionCookieOf(fresh).substr(15)}) {
    // Short secrets could match the log by chance, so each one must be longer than 8 characters
    // for the search to mean anything.
    ASSERT_GT(secret.size(), 8u);
    EXPECT_EQ(log.find(secret), std::string::npos) << "found in the log: " << secret;
  }
  // The log must hold request lines at all; an empty log would otherwise pass every secret check.
  EXPECT_NE(log.find("POST /api/auth/sign-in/email 200"), std::string::npos);
}

TEST(Accounts, SignUpRefusesBadInputAndTakenAddresses) {
  ServiceProcess svc(hostedOptions());
  ASSERT_EQ(signUp(svc, "Léa Martin", "lea@example.ch", "motdepasse").status, 200);
  // The padded one-letter name trims to a single character, below the two-character minimum. The
  // 7-character password is one short of 8, and the 129-character one is one past 128. A number
  // given as the password gets its own code.
  struct Case {
    json::value body;
    int status;
    std::string code;
    std::string message;
  } cases[] = {
      {{{"name", "Autre"}, {"email", "LEA@EXAMPLE.CH"}, {"password", "motdepasse"}},
       409, "USER_ALREADY_EXISTS", "Un compte existe déjà avec cette adresse e-mail."},
      {{{"name", "Autre"}, {"email", "lea@example"}, {"password", "motdepasse"}}, 400, "INVALID_EMAIL", "Email invalide"},
      {{{"name", "Autre"}, {"password", "motdepasse"}}, 400, "INVALID_EMAIL", "Email invalide"},
      {{{"name", " A "}, {"email", "a@example.ch"}, {"password", "motdepasse"}},
       400, "INVALID_NAME", "Nom requis (min. 2 caractères)"},
      {{{"name", "Autre"}, {"email", "b@example.ch"}, {"password", "1234567"}},
       400, "PASSWORD_TOO_SHORT", "Le mot de passe doit contenir au moins 8 caractères."},
      {{{"name", "Autre"}, {"email", "b@example.ch"}, {"password", 12345678}},
       400, "INVALID_PASSWORD", "Le mot de passe doit être un texte."},
      {{{"name", "Autre"}, {"email", "b@example.ch"}, {"password", std::string(129, 'x')}},
       400, "PASSWORD_TOO_LONG", "Le mot de passe ne doit pas dépasser 128 caractères."},
  };
  // The serialized body in each failure message names the case that failed.
  for (const auto& c : cases) {
    auto r = ApiClient(svc, "").post("/api/auth/sign-up/email", c.body);
    EXPECT_EQ(r.status, c.status) << json::serialize(c.body);
    EXPECT_EQ(authCode(r), c.code) << json::serialize(c.body);
    EXPECT_EQ(authMessage(r), c.message) << json::serialize(c.body);
  }
  // A body that is not JSON still gets a 400 with some message.
  auto bad = ApiClient(svc, "").post("/api/auth/sign-up/email", std::string("{not json"));
  EXPECT_EQ(bad.status, 400);
  EXPECT_FALSE(authMessage(bad).empty());
  // Eight accented characters are eight characters, even though they take sixteen bytes.
  EXPECT_EQ(signUp(svc, "Zoé", "zoe@example.ch", "éééééééé").status, 200);
  // Only the two accepted sign-ups left a mail: the first one and the accented one.
  EXPECT_EQ(outboxFiles(svc).size(), 2u) << "refused sign-ups send nothing";
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM accounts"), "2");
}

TEST(Accounts, WrongAddressAndWrongPasswordGetTheSameAnswer) {
  ServiceProcess svc(hostedOptions());
  verifiedAccount(svc, "Léa Martin", "lea@example.ch", "motdepasse-solide");
  auto wrongPassword = signIn(svc, "lea@example.ch", "pas-le-bon");
  auto unknownAddress = signIn(svc, "personne@example.ch", "motdepasse-solide");
  EXPECT_EQ(wrongPassword.status, 401);
  EXPECT_EQ(unknownAddress.status, wrongPassword.status);
  // The bodies must match byte for byte, so the answer does not tell whether the address has an
  // account.
  EXPECT_EQ(unknownAddress.body, wrongPassword.body);
  EXPECT_EQ(authMessage(wrongPassword), "Email ou mot de passe incorrect.");
  // An unverified account with a wrong password does not reveal that it is unverified.
  ASSERT_EQ(signUp(svc, "Bob", "bob@example.ch", "motdepasse-solide").status, 200);
  EXPECT_EQ(signIn(svc, "bob@example.ch", "pas-le-bon").body, wrongPassword.body);
}

TEST(Accounts, SecondAccountSeesNothingOfTheFirst) {
  ServiceProcess svc(hostedOptions());
  auto ana = verifiedAccount(svc, "Ana Rossi", "ana@example.ch");
  auto bob = verifiedAccount(svc, "Bob Keller", "bob@example.ch");
  ASSERT_EQ(ana.put("/api/project-settings", json::value(validSettings())).status, 200);

  // A new account reads null for settings, not the first account's settings.
  EXPECT_TRUE(bob.get("/api/project-settings").json().is_null());
  auto bobSettings = validSettings();
  bobSettings["projectName"] = "Projet de Bob";
  ASSERT_EQ(bob.put("/api/project-settings", json::value(bobSettings)).status, 200);
  EXPECT_EQ(ana.get("/api/project-settings").json().at("projectName").as_string(), "Gestion des stocks");
  EXPECT_EQ(bob.get("/api/auth/get-session").json().at("user").at("email").as_string(), "bob@example.ch");

  // Bob's deletion takes only Bob's rows.
  ASSERT_EQ(bob.del("/api/account").status, 200);
  EXPECT_EQ(ana.get("/api/project-settings").json().at("projectName").as_string(), "Gestion des stocks");
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM project_settings"), "1");
  // Only the first account's row is left.
  EXPECT_EQ(storeSql(svc, "SELECT email FROM accounts"), "ana@example.ch");
}

TEST(Accounts, AdminEmailsGiveTheAdminRole) {
  // The admin list is comma-separated with spaces and capitals, so entries must be trimmed and
  // compared without case for the padded entry to match.
  ServiceProcess svc(hostedOptions({{"ADMIN_EMAILS", " Chef@Example.ch , autre@example.ch"}}));
  auto chef = verifiedAccount(svc, "La Cheffe", "chef@example.ch");
  auto lea = verifiedAccount(svc, "Léa Martin", "lea@example.ch");
  EXPECT_EQ(chef.get("/api/auth/get-session").json().at("user").at("role").as_string(), "admin");
  EXPECT_EQ(lea.get("/api/auth/get-session").json().at("user").at("role").as_string(), "user");
}

TEST(Accounts, HttpsPublicAddressMakesSecureCookiesAndLinks) {
  // With an https public URL, links use that URL instead of the local origin, the trailing slash
  // is not doubled, and every session cookie gets Secure.
  ServiceProcess svc(hostedOptions({{"PUBLIC_URL", "https://tpi.example.ch/"}}));
  ASSERT_EQ(signUp(svc, "Léa Martin", "lea@example.ch", "motdepasse-solide").status, 200);
  std::string link = linkIn(mailsTo(svc, "lea@example.ch").at(0), "verify-email");
  EXPECT_EQ(link.rfind("https://tpi.example.ch/api/auth/verify-email?token=", 0), 0u) << link;
  // targetOf drops scheme and host, so the link is still opened on the local process.
  auto verified = ApiClient(svc, "").get(targetOf(link));
  EXPECT_NE(verified.header("set-cookie").find("; Secure"), std::string::npos);
  auto in = signIn(svc, "lea@example.ch", "motdepasse-solide");
  EXPECT_NE(in.header("set-cookie").find("; Secure"), std::string::npos);
}

TEST(Accounts, PasswordResetAnswersAlikeForUnknownAddresses) {
  ServiceProcess svc(hostedOptions());
  verifiedAccount(svc, "Léa Martin", "lea@example.ch");
  ApiClient anonymous(svc, "");
  auto known = anonymous.post("/api/auth/request-password-reset",
                              json::value{{"email", "lea@example.ch"}, {"redirectTo", "/reset-password"}});
  auto unknown = anonymous.post("/api/auth/request-password-reset",
                                json::value{{"email", "personne@example.ch"}, {"redirectTo", "/reset-password"}});
  EXPECT_EQ(known.status, 200);
  EXPECT_EQ(unknown.status, known.status);
  // The answer is identical whether or not the address has an account.
  EXPECT_EQ(unknown.body, known.body);
  EXPECT_TRUE(mailsTo(svc, "personne@example.ch").empty());
  // The account has two mails: its verification and the reset.
  EXPECT_EQ(mailsTo(svc, "lea@example.ch").size(), 2u);

  // An unknown token and an empty token get the same refusal.
  for (const std::string& token : {std::string("inconnu"), std::string()}) {
    auto r = anonymous.post("/api/auth/reset-password", json::value{{"token", token}, {"newPassword", "motdepasse-2"}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(authMessage(r), "Lien expiré ou invalide.");
  }
}
