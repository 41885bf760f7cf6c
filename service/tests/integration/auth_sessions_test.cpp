// Sessions of the hosted mode: stored as hashes only, thirty days that slide with use.

#include "integration/auth_fixture.hpp"

#include <chrono>
#include <ctime>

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

// The moment `hours` from now as the store writes it ("2026-01-31T08:15:00.000Z"); texts in
// that form sort as the moments do.
std::string isoInHours(double hours) {
  auto at = std::chrono::system_clock::now() + std::chrono::seconds(static_cast<long long>(hours * 3600));
  std::time_t secs = std::chrono::system_clock::to_time_t(at);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return buf;
}

}  // namespace

TEST(Sessions, TokenIsRandomAndStoredOnlyAsItsHash) {
  ServiceProcess svc(hostedOptions());
  auto lea = verifiedAccount(svc, "Léa Martin", "lea@example.ch", "motdepasse-lea");
  auto second = signIn(svc, "lea@example.ch", "motdepasse-lea");
  std::string token = lea.cookie().substr(std::string("orvane_session=").size());
  ASSERT_EQ(token.size(), 43u) << "256 bits in URL-safe base64";
  EXPECT_NE(sessionCookieOf(second), lea.cookie());
  std::string stored = storeSql(svc, "SELECT token_hash FROM sessions");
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
  storeSql(svc, "UPDATE sessions SET expires_at = '" + isoInHours(24) + "' WHERE token_hash = '" + leaHash + "'");
  auto used = lea.get("/api/auth/get-session");
  ASSERT_FALSE(used.json().is_null());
  EXPECT_NE(used.header("set-cookie").find("Max-Age=2592000"), std::string::npos);
  EXPECT_GT(storeSql(svc, "SELECT expires_at FROM sessions WHERE token_hash = '" + leaHash + "'"),
            isoInHours(29.9 * 24));
  // A fresh session is not rewritten on every request.
  EXPECT_TRUE(lea.get("/api/auth/get-session").headersNamed("set-cookie").empty());

  // Past its expiry a session opens nothing.
  storeSql(svc, "UPDATE sessions SET expires_at = '2000-01-01T00:00:00.000Z' WHERE token_hash = '" + bobHash + "'");
  EXPECT_TRUE(bob.get("/api/auth/get-session").json().is_null());
  EXPECT_EQ(bob.get("/api/project-settings").status, 401);
  // The next sign-in of that account clears the dead row.
  ASSERT_EQ(signIn(svc, "bob@example.ch", "motdepasse-bob").status, 200);
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM sessions WHERE token_hash = '" + bobHash + "'"), "0");
}
