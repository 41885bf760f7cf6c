// Limits and redirects of the session endpoints, on the real binary.

#include "integration/auth_fixture.hpp"

using namespace orvane::testing;

TEST(AuthLimits, FailedSignInsLockOneAddressNotTheOthers) {
  ServiceProcess svc(hostedOptions());
  verifiedAccount(svc, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  verifiedAccount(svc, "Bob Keller", "bob@example.ch", "motdepasse-bob");

  // After five 401s the address is locked.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(signIn(svc, "lea@example.ch", "devine-" + std::to_string(i)).status, 401) << i;
  // Locked now, even with the right password, and whatever the case of the address.
  auto locked = signIn(svc, "LEA@example.ch", "motdepasse-lea");
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(authCode(locked), "TOO_MANY_REQUESTS");
  EXPECT_EQ(authMessage(locked), "Trop de tentatives de connexion. Réessaie dans quelques minutes.");
  EXPECT_TRUE(sessionCookieOf(locked).empty());
  // Another account signs in from the same client.
  EXPECT_EQ(signIn(svc, "bob@example.ch", "motdepasse-bob").status, 200);
}

TEST(AuthLimits, SuccessfulSignInForgetsEarlierFailures) {
  ServiceProcess svc(hostedOptions());
  verifiedAccount(svc, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  // Four failures stay one short of the lock; the success resets the count, so four more failures
  // still do not lock, and the next correct sign-in passes.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(signIn(svc, "lea@example.ch", "faux").status, 401);
  ASSERT_EQ(signIn(svc, "lea@example.ch", "motdepasse-lea").status, 200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(signIn(svc, "lea@example.ch", "faux").status, 401) << i;
  EXPECT_EQ(signIn(svc, "lea@example.ch", "motdepasse-lea").status, 200);
}

TEST(AuthLimits, ManyFailuresFromOneClientLockThatClient) {
  ServiceProcess svc(hostedOptions());
  verifiedAccount(svc, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  // Twenty addresses, one try each: no address reaches its own limit.
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(signIn(svc, "inconnu" + std::to_string(i) + "@example.ch", "devine").status, 401) << i;
  // Twenty failures spread over distinct addresses lock the client itself, so even a valid sign-in
  // for a different address is refused with 429.
  EXPECT_EQ(signIn(svc, "lea@example.ch", "motdepasse-lea").status, 429);
}

TEST(AuthLimits, VerificationMailOncePerMinutePerAddress) {
  ServiceProcess svc(hostedOptions());
  ASSERT_EQ(signUp(svc, "Léa Martin", "lea@example.ch", "motdepasse-lea").status, 200);
  ApiClient anonymous(svc, "");
  auto resend = [&](const std::string& email) {
    return anonymous.post("/api/auth/send-verification-email",
                          json::value{{"email", email}, {"callbackURL", "/dashboard"}});
  };
  // The mail of the sign-up does not count.
  auto first = resend("lea@example.ch");
  // The first resend passes even though the sign-up mail was just sent.
  EXPECT_EQ(first.status, 200) << first.body;
  auto second = resend("Lea@Example.ch");
  // The second resend within the minute is refused even with the address in another case, so the
  // limit is keyed on the normalized address.
  EXPECT_EQ(second.status, 429);
  EXPECT_EQ(authMessage(second), "Un e-mail vient déjà d'être envoyé à cette adresse. Réessaie dans une minute.");
  // Two mails in total: the sign-up mail and the first resend.
  EXPECT_EQ(mailsTo(svc, "lea@example.ch").size(), 2u);

  // Addresses without an account get the same answers and no mail.
  EXPECT_EQ(resend("personne@example.ch").body, first.body);
  // An address without an account follows the same per-minute limit, so neither the status nor the
  // body shows whether the account exists; an address that cannot be parsed gets a 400 instead.
  EXPECT_EQ(resend("personne@example.ch").status, 429);
  EXPECT_TRUE(mailsTo(svc, "personne@example.ch").empty());
  EXPECT_EQ(resend("pas-une-adresse").status, 400);

  // Both links of the account work until one of them is used.
  auto mails = mailsTo(svc, "lea@example.ch");
  // Each mail carries its own link. The older one is opened first and works; that verifies the
  // account, so the newer one is then refused.
  std::string older = targetOf(linkIn(mails[0], "verify-email"));
  std::string newer = targetOf(linkIn(mails[1], "verify-email"));
  EXPECT_EQ(anonymous.get(older).header("location"), "/dashboard");
  EXPECT_EQ(anonymous.get(newer).header("location"), "/login?error=lien-invalide");
}

TEST(AuthLimits, PasswordResetMailOncePerMinutePerAddress) {
  ServiceProcess svc(hostedOptions());
  verifiedAccount(svc, "Léa Martin", "lea@example.ch");
  ApiClient anonymous(svc, "");
  auto ask = [&](const std::string& email) {
    return anonymous.post("/api/auth/request-password-reset",
                          json::value{{"email", email}, {"redirectTo", "/reset-password"}});
  };
  EXPECT_EQ(ask("lea@example.ch").status, 200);
  // The limit counts requests, not mails actually sent.
  EXPECT_EQ(ask("lea@example.ch").status, 429);
  EXPECT_EQ(ask("personne@example.ch").status, 200);
  EXPECT_EQ(ask("personne@example.ch").status, 429) << "the same for an address without an account";
  EXPECT_EQ(mailsTo(svc, "lea@example.ch").size(), 2u);
}

TEST(AuthRedirects, VerificationLinkNeverLeavesTheService) {
  ServiceProcess svc(hostedOptions());
  struct Case {
    std::string callback;  // as placed in the link, already encoded
    std::string location;
  } cases[] = {
      {"%2Fsetup", "/setup"},
      {"%2Fdashboard%3Ftab%3D2", "/dashboard?tab=2"},
      {"https%3A%2F%2Fevil.test%2F", "/dashboard"},
      {"%2F%2Fevil.test", "/dashboard"},
      {"%2F%5Cevil.test", "/dashboard"},
      {"%5C%5Cevil.test", "/dashboard"},
      {"javascript%3Aalert(1)", "/dashboard"},
      {"%2F%0D%0ASet-Cookie%3A%20x%3D1", "/dashboard"},
      {"", "/dashboard"},
  };
  // Each case needs a fresh account, since a verification link works only once.
  int n = 0;
  for (const auto& c : cases) {
    std::string email = "compte" + std::to_string(++n) + "@example.ch";
    ASSERT_EQ(signUp(svc, "Compte " + std::to_string(n), email, "motdepasse-solide").status, 200);
    std::string link = targetOf(linkIn(mailsTo(svc, email).at(0), "verify-email"));
    std::string token = queryValue(link, "token");
    // The link is rebuilt with the case's callback in place of the one the service wrote. Plain
    // local paths are kept. Any other target (another host, a protocol-relative or backslash path,
    // a script scheme, an injected header, or nothing) falls back to the dashboard.
    auto r = ApiClient(svc, "").get("/api/auth/verify-email?token=" + token + "&callbackURL=" + c.callback);
    EXPECT_EQ(r.status, 302) << c.callback;
    EXPECT_EQ(r.header("location"), c.location) << c.callback;
    // Even a rejected callback still verifies and opens a session; only the target of the redirect
    // changes.
    EXPECT_FALSE(sessionCookieOf(r).empty()) << c.callback;
  }
  // A callback asked for when sending is checked too, before it goes into the link.
  ASSERT_EQ(signUp(svc, "Compte x", "x@example.ch", "motdepasse-solide").status, 200);
  ApiClient(svc, "").post("/api/auth/send-verification-email",
                          json::value{{"email", "x@example.ch"}, {"callbackURL", "https://evil.test/"}});
  std::string link = linkIn(mailsTo(svc, "x@example.ch").back(), "verify-email");
  // The foreign callback asked for when sending is replaced by the encoded dashboard path before
  // the link is written.
  EXPECT_EQ(queryValue(link, "callbackURL"), "%2Fdashboard");

  auto invalid = ApiClient(svc, "").get("/api/auth/verify-email?token=faux&callbackURL=%2Fsetup");
  // An unknown token goes to the login error page whatever the callback.
  EXPECT_EQ(invalid.header("location"), "/login?error=lien-invalide");
  EXPECT_TRUE(sessionCookieOf(invalid).empty());
}

TEST(AuthRedirects, ResetLinkStaysOnTheService) {
  ServiceProcess svc(hostedOptions());
  verifiedAccount(svc, "Léa Martin", "lea@example.ch");
  ApiClient(svc, "").post("/api/auth/request-password-reset",
                          json::value{{"email", "lea@example.ch"}, {"redirectTo", "https://evil.test/reset-password"}});
  std::string link = linkIn(mailsTo(svc, "lea@example.ch").back(), "token=");
  // The foreign redirectTo is ignored: the reset link still starts with this service's own origin.
  EXPECT_EQ(link.rfind(svc.origin() + "/reset-password?token=", 0), 0u) << link;
}
