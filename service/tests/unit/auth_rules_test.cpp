// Pure rules of the session endpoints: addresses, names, redirect paths, limits, password hashes.

#include "auth/account_rules.hpp"
#include "auth/passwords.hpp"
#include "auth/rate_limit.hpp"
#include "store/migrations.hpp"
#include "store/sqlite_db.hpp"

#include <gtest/gtest.h>

using namespace orvane::auth;
using namespace std::chrono_literals;

// Each address is paired with the verdict isValidEmail must give, and a failing case prints the
// address. The cases cover a missing local part, domain or top-level domain, a doubled "@",
// blanks, a leading dot, doubled dots, a domain starting with "-", and a non-ASCII letter.
TEST(AuthRules, AcceptsOnlyPlainAddresses) {
  struct Case {
    const char* email;
    bool valid;
  } cases[] = {
      {"lea@example.ch", true},
      {"lea.martin+tpi@mail.example.test", true},
      {"l@ex.ch", true},
      {"", false},
      {"lea", false},
      {"lea@", false},
      {"@example.ch", false},
      {"lea@example", false},            // no top-level domain
      {"lea@example.c", false},          // one-letter top-level domain
      {"lea@@example.ch", false},
      {"lea@exa mple.ch", false},
      {"lea martin@example.ch", false},
      {"lea@example.ch\r\nBcc: x@evil.test", false},  // would inject a mail header
      {"lé@example.ch", false},
      {".lea@example.ch", false},
      {"lea..m@example.ch", false},
      {"lea@-example.ch", false},
      {"lea@example..ch", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidEmail(c.email), c.valid) << c.email;
}

// normalizeEmail must trim the blanks around the address and lower-case both the local part and
// the domain, so differently typed forms of one address compare equal.
TEST(AuthRules, NormalizesAddressesForComparison) {
  EXPECT_EQ(normalizeEmail("  Lea.Martin@Example.CH "), "lea.martin@example.ch");
}

// The length rule counts characters after trimming. The blanks around " é " must not count toward
// the two characters, while "  Jean Dupont  " still passes. A 101-letter name is refused.
TEST(AuthRules, NamesNeedTwoCharactersAndNoControls) {
  EXPECT_TRUE(isValidName("Lé"));  // two characters, three bytes
  EXPECT_TRUE(isValidName("  Jean Dupont  "));
  EXPECT_FALSE(isValidName("L"));
  EXPECT_FALSE(isValidName(" é "));
  EXPECT_FALSE(isValidName("Jean\nDupont"));
  EXPECT_FALSE(isValidName(std::string(101, 'a')));
}

// Each candidate either comes back unchanged or is refused (nullptr in the table). Leading "//",
// any backslash, control or blank characters and non-ASCII bytes are refused.
TEST(AuthRules, RedirectsOnlyToPathsOfThisService) {
  struct Case {
    const char* candidate;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"/dashboard", "/dashboard"},
      {"/setup", "/setup"},
      {"/", "/"},
      {"/reset-password?lang=fr", "/reset-password?lang=fr"},
      {"/%2F%2Fevil.test", "/%2F%2Fevil.test"},  // encoded: stays a path here
      {"https://evil.test/dashboard", nullptr},
      {"//evil.test", nullptr},
      {"/\\evil.test", nullptr},
      {"\\\\evil.test", nullptr},
      {"/a\\b", nullptr},
      {"javascript:alert(1)", nullptr},
      {"dashboard", nullptr},
      {"", nullptr},
      {"/x\r\nSet-Cookie: a=b", nullptr},
      {"/\t/evil.test", nullptr},
      {"/ /evil.test", nullptr},
      {"/é", nullptr},
  };
  for (const auto& c : cases) {
    auto got = localPath(c.candidate);
    // value_or turns an unexpected refusal into a readable mismatch instead of an empty optional.
    if (c.expected)
      EXPECT_EQ(got.value_or("<refused>"), c.expected) << c.candidate;
    else
      EXPECT_FALSE(got) << c.candidate;
  }
  // localPathOr gives the fallback both when the candidate is refused and when there is no
  // candidate at all.
  EXPECT_EQ(localPathOr(std::string("//evil.test"), "/dashboard"), "/dashboard");
  EXPECT_EQ(localPathOr(std::nullopt, "/dashboard"), "/dashboard");
}

// Letters and "-", "_", ".", "~" pass unchanged. "/", "?", "=" and "&" become upper-case percent
// escapes: for example, "/" becomes "%2F" and "&" becomes "%26".
TEST(AuthRules, EncodesQueryValues) {
  EXPECT_EQ(encodeQueryValue("/dashboard?a=1&b=2"), "%2Fdashboard%3Fa%3D1%26b%3D2");
  EXPECT_EQ(encodeQueryValue("abc-_.~"), "abc-_.~");
}

namespace {
// A store of its own for each limit test; the limits keep their events in it.
struct LimitStore {
  // migrate must run before any limit uses db, because it creates the rate_limit_events table that
  // the limits write to and rows() counts.
  LimitStore() { orvane::store::migrate(db); }
  // Counts rows across every bucket and key, so pruning can be seen from outside the limit.
  int64_t rows() {
    auto c = db.query("SELECT COUNT(*) FROM rate_limit_events");
    c.step();
    return c.getInt(0);
  }
  // Each LimitStore opens its own in-memory SQLite database, so no test sees another test's
  // events.
  orvane::store::SqliteDatabase db{":memory:"};
};
// A fixed instant, the clock's epoch plus 24 × 365 × 56 = 490,560 hours, so no window depends on
// the wall clock.
const auto kT0 = SlidingWindowLimit::Clock::time_point{} + std::chrono::hours(24 * 365 * 56);
}  // namespace

// The limit allows three events per ten minutes. Each check comes before its record, so at t0,
// t0+1 and t0+2 min the count is still below three, and it reaches the limit only at t0+3 min.
TEST(AuthRules, SlidingWindowCountsOnlyRecentEvents) {
  LimitStore store;
  SlidingWindowLimit limit("test", 3, 10min);
  SlidingWindowLimit other("other", 3, 10min);
  auto t0 = kT0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(limit.exceeded(store.db, "a", t0 + std::chrono::minutes(i)));
    limit.record(store.db, "a", t0 + std::chrono::minutes(i));
  }
  EXPECT_TRUE(limit.exceeded(store.db, "a", t0 + 3min));
  EXPECT_FALSE(limit.exceeded(store.db, "b", t0 + 3min)) << "another key is not affected";
  EXPECT_FALSE(other.exceeded(store.db, "a", t0 + 3min)) << "another bucket counts on its own";
  // The first event leaves the window ten minutes after it happened.
  EXPECT_TRUE(limit.exceeded(store.db, "a", t0 + 9min + 59s));
  // With events at 0, 1 and 2 min, at exactly 10 min the first has left, leaving two of three. An
  // event counts while it is less than ten minutes old.
  EXPECT_FALSE(limit.exceeded(store.db, "a", t0 + 10min));
  // clear drops key "a"'s events, so even a time inside the original window passes again.
  limit.clear(store.db, "a");
  EXPECT_FALSE(limit.exceeded(store.db, "a", t0 + 3min));
}

TEST(AuthRules, TryAcquireRefusesWithoutRecording) {
  LimitStore store;
  SlidingWindowLimit limit("test", 1, 1min);
  auto t0 = kT0;
  // A granted tryAcquire also records the event; that is why the call at 30 s is refused.
  EXPECT_TRUE(limit.tryAcquire(store.db, "a", t0));
  EXPECT_FALSE(limit.tryAcquire(store.db, "a", t0 + 30s));
  // The refusal at 30 s did not extend the window.
  EXPECT_TRUE(limit.tryAcquire(store.db, "a", t0 + 60s));
}

TEST(AuthRules, ForgetsEventsOnceTheirWindowHasPassed) {
  LimitStore store;
  SlidingWindowLimit limit("test", 5, 1min);
  auto t0 = kT0;
  for (int i = 0; i < 100; ++i) limit.record(store.db, "client-" + std::to_string(i), t0);
  EXPECT_EQ(store.rows(), 100);
  // A later record finds the first hundred expired and takes them away.
  limit.record(store.db, "late", t0 + 2min);
  // Pruning is not limited to the key being recorded: all hundred other clients' rows go, and only
  // "late" remains.
  EXPECT_EQ(store.rows(), 1);
}

TEST(AuthRules, PasswordHashesVerifyOnlyTheirPassword) {
  std::string hash = hashPassword("motdepasse-solide");
  // rfind with position 0 tests for a prefix: the stored form starts with the argon2id identifier.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(hash.find("motdepasse-solide"), std::string::npos);
  EXPECT_TRUE(verifyPassword("motdepasse-solide", hash));
  // Changing the case of a single letter must already fail.
  EXPECT_FALSE(verifyPassword("motdepasse-solidE", hash));
  EXPECT_FALSE(verifyPassword("", hash));
  EXPECT_NE(hashPassword("motdepasse-solide"), hash) << "each hash has its own salt";
  // Without a stored hash nothing matches, whatever is typed.
  EXPECT_FALSE(verifyPassword("motdepasse-solide", std::nullopt));
  // An empty stored hash counts as no hash, even against an empty password.
  EXPECT_FALSE(verifyPassword("", std::string()));
}

TEST(AuthRules, CountsCharactersNotBytes) {
  // "é" takes two bytes in UTF-8, so these 16 bytes must count as 8 characters.
  EXPECT_EQ(characterCount("éééééééé"), 8u);
  EXPECT_EQ(characterCount("abc"), 3u);
  EXPECT_EQ(characterCount(""), 0u);
}
