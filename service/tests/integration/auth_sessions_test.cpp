// Sessions of the hosted mode: stored as hashes only, thirty days that slide with use.

#include "integration/auth_fixture.hpp"

using namespace orvane::testing;

namespace {

std::string sha256Hex(const std::string& text) {
  FILE* p = popen(("printf %s '" + text + "' | sha256sum").c_str(), "r");
  char buf[128] = {0};
  if (p) {
    if (!fgets(buf, sizeof buf, p)) buf[0] = 0;
    pclose(p);
  }
  return std::string(buf).substr(0, 64);
}

}  // namespace

TEST(Sessions, TokenIsRandomAndStoredOnlyAsItsHash) {
  ServiceProcess svc(hostedOptions());
  auto lea = verifiedAccount(svc, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  auto second = signIn(svc, "lea@example.ch", "motdepasse-lea");
  std::string token = lea.cookie().substr(std::string("orvane_session=").size());
  ASSERT_EQ(token.size(), 43u) << "256 bits in URL-safe base64";
  EXPECT_NE(sessionCookieOf(second), lea.cookie());
  std::string stored = sqlite(svc, "SELECT group_concat(token_hash, ' ') FROM sessions");
  EXPECT_EQ(stored.find(token), std::string::npos);
  EXPECT_NE(stored.find(sha256Hex(token)), std::string::npos) << stored;
}

TEST(Sessions, UseExtendsTheSessionAndExpiryEndsIt) {
  ServiceProcess svc(hostedOptions());
  auto lea = verifiedAccount(svc, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  auto bob = verifiedAccount(svc, "Bob Keller", "bob@example.ch", "motdepasse-bob");
  std::string leaHash = sha256Hex(lea.cookie().substr(15));
  std::string bobHash = sha256Hex(bob.cookie().substr(15));

  // A session used with a day left is pushed back to thirty days, cookie included.
  sqlite(svc, "UPDATE sessions SET expires_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '+1 day') WHERE token_hash = '" +
                  leaHash + "'");
  auto used = lea.get("/api/auth/get-session");
  ASSERT_FALSE(used.json().is_null());
  EXPECT_NE(used.header("set-cookie").find("Max-Age=2592000"), std::string::npos);
  EXPECT_EQ(sqlite(svc, "SELECT julianday(expires_at) - julianday('now') > 29.9 FROM sessions WHERE token_hash = '" +
                            leaHash + "'"),
            "1");
  // A fresh session is not rewritten on every request.
  EXPECT_TRUE(lea.get("/api/auth/get-session").headersNamed("set-cookie").empty());

  // Past its expiry a session opens nothing.
  sqlite(svc, "UPDATE sessions SET expires_at = '2000-01-01T00:00:00.000Z' WHERE token_hash = '" + bobHash + "'");
  EXPECT_TRUE(bob.get("/api/auth/get-session").json().is_null());
  EXPECT_EQ(bob.get("/api/project-settings").status, 401);
  // The next sign-in of that account clears the dead row.
  ASSERT_EQ(signIn(svc, "bob@example.ch", "motdepasse-bob").status, 200);
  EXPECT_EQ(sqlite(svc, "SELECT COUNT(*) FROM sessions WHERE token_hash = '" + bobHash + "'"), "0");
}
