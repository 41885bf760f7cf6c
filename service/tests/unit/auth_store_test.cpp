// E-mailed tokens against a real (in-memory) database, and the mail module's files and texts.

#include "auth/auth_mails.hpp"
#include "auth/mail.hpp"
#include "auth/one_time_tokens.hpp"
#include "auth/tokens.hpp"
#include "store/migrations.hpp"
#include "store/sqlite_db.hpp"
#include "store/store.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace orvane;
using namespace orvane::auth;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh, migrated in-memory database holding two accounts. Because there are two,
// the tests can check that tokens of one account leave the other's alone. Only the ids matter, so
// the date columns hold "x".
class TokenStore : public ::testing::Test {
 protected:
  void SetUp() override {
    store::migrate(db);
    db.run("INSERT INTO accounts (email, name, created_at, updated_at) VALUES ('a@example.ch', 'Ana', 'x', 'x')");
    // lastInsertId read right after each insert gives that account's id.
    account = db.lastInsertId();
    db.run("INSERT INTO accounts (email, name, created_at, updated_at) VALUES ('b@example.ch', 'Bob', 'x', 'x')");
    other = db.lastInsertId();
  }
  store::SqliteDatabase db{":memory:"};
  int64_t account = 0, other = 0;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// consumeToken returns the account id as an optional, and value_or(-1) turns a miss into a visible
// mismatch. The wrong-purpose attempt runs first and must not use up the token, since the
// right-purpose call after it still succeeds.
TEST_F(TokenStore, TokenIsSingleUseAndBoundToItsPurpose) {
  std::string token = issueToken(db, account, kPurposeResetPassword, 3600);
  std::string now = store::nowIso();
  EXPECT_FALSE(consumeToken(db, kPurposeVerifyEmail, token, now)) << "a reset token does not verify an address";
  EXPECT_EQ(consumeToken(db, kPurposeResetPassword, token, now).value_or(-1), account);
  EXPECT_FALSE(consumeToken(db, kPurposeResetPassword, token, now)) << "second use";
  EXPECT_FALSE(consumeToken(db, kPurposeResetPassword, "not-a-token", now));
  EXPECT_FALSE(consumeToken(db, kPurposeResetPassword, "", now));
}

// The stored column equals hashToken(token) and does not contain the token text, so reading the
// table gives no usable token.
TEST_F(TokenStore, OnlyTheHashIsStored) {
  std::string token = issueToken(db, account, kPurposeVerifyEmail, 60);
  auto c = db.query("SELECT token_hash FROM auth_tokens");
  ASSERT_TRUE(c.step());
  EXPECT_EQ(c.getText(0), hashToken(token));
  EXPECT_EQ(c.getText(0).find(token), std::string::npos);
}

// The lifetime is 3600 s: 3590 s is ten seconds inside it and 3601 s is one second past. The
// expired attempt runs first, which also shows that a refusal for age does not spend the token.
TEST_F(TokenStore, TokenExpiresAfterItsLifetime) {
  std::string token = issueToken(db, account, kPurposeResetPassword, 3600);
  std::string justBefore = store::isoAfterSeconds(3590);
  std::string after = store::isoAfterSeconds(3601);
  EXPECT_FALSE(consumeToken(db, kPurposeResetPassword, token, after));
  EXPECT_EQ(consumeToken(db, kPurposeResetPassword, token, justBefore).value_or(-1), account);
}

// Retiring is scoped to both account and purpose. The account's two reset tokens end, while its
// verification token and the other account's reset token still work.
TEST_F(TokenStore, RetiringEndsEveryOpenTokenOfThatAccountOnly) {
  std::string first = issueToken(db, account, kPurposeResetPassword, 3600);
  std::string second = issueToken(db, account, kPurposeResetPassword, 3600);
  std::string verify = issueToken(db, account, kPurposeVerifyEmail, 3600);
  std::string others = issueToken(db, other, kPurposeResetPassword, 3600);
  std::string now = store::nowIso();
  retireTokens(db, account, kPurposeResetPassword, now);
  EXPECT_FALSE(consumeToken(db, kPurposeResetPassword, first, now));
  EXPECT_FALSE(consumeToken(db, kPurposeResetPassword, second, now));
  EXPECT_EQ(consumeToken(db, kPurposeVerifyEmail, verify, now).value_or(-1), account);
  EXPECT_EQ(consumeToken(db, kPurposeResetPassword, others, now).value_or(-1), other);
}

TEST_F(TokenStore, DeletingTheAccountDeletesItsTokens) {
  issueToken(db, account, kPurposeVerifyEmail, 3600);
  // Only the account row is deleted here; the token rows must go through the schema that migrate
  // built.
  db.run("DELETE FROM accounts WHERE id = ?", account);
  auto c = db.query("SELECT COUNT(*) FROM auth_tokens");
  ASSERT_TRUE(c.step());
  EXPECT_EQ(c.getInt(0), 0);
}

TEST(AuthMail, RendersHeadersAndKeepsLinksWhole) {
  // The token is 43 characters and the link carries an encoded callbackURL, so a long link with
  // "&" and "%" must reach the body untouched.
  std::string link = "http://127.0.0.1:4312/api/auth/verify-email?token=" + std::string(43, 'x') +
                     "&callbackURL=%2Fdashboard";
  auto message = verificationMail("lea@example.ch", "Léa", link);
  // renderMessage receives the From value, the date line and the message id from the caller, so
  // the text is fully determined. Headers end with "\n" alone.
  std::string text = renderMessage(message, "Orvane <no-reply@example.ch>", "Mon, 02 Mar 2026 08:00:00 +0000", "<id@x>");
  EXPECT_NE(text.find("From: Orvane <no-reply@example.ch>\n"), std::string::npos);
  EXPECT_NE(text.find("To: lea@example.ch\n"), std::string::npos);
  EXPECT_NE(text.find("Content-Type: text/plain; charset=UTF-8\n"), std::string::npos);
  // Non-ASCII subjects are encoded; the body stays plain UTF-8.
  EXPECT_NE(text.find("Subject: Confirme ton adresse e-mail pour Orvane\n"), std::string::npos);
  // The second field is the subject. With a non-ASCII letter it must come out as a UTF-8 base64
  // encoded word, while the plain ASCII subject above stays as written.
  auto accented = renderMessage({"lea@example.ch", "Réinitialisation", "x"}, "a@b.ch", "d", "<i@b.ch>");
  EXPECT_NE(accented.find("Subject: =?UTF-8?B?UsOpaW5pdGlhbGlzYXRpb24=?=\n"), std::string::npos);
  EXPECT_NE(text.find("Bonjour Léa,"), std::string::npos);
  EXPECT_NE(text.find("\n\n" + link + "\n"), std::string::npos) << "the link stands alone on its line";
  // The first blank line must come before the greeting, so the greeting is body text and not a
  // header.
  EXPECT_LT(text.find("\n\n"), text.find("Bonjour")) << "headers end before the body";
}

// From a display name with angle brackets, only the bracketed address is kept. A bare address is
// trimmed and lower-cased.
TEST(AuthMail, EnvelopeAddressOfASender) {
  EXPECT_EQ(envelopeAddress("Orvane <no-reply@example.ch>"), "no-reply@example.ch");
  EXPECT_EQ(envelopeAddress(" No-Reply@Example.ch "), "no-reply@example.ch");
}

TEST(AuthMail, OutboxFilesAreForTheOwnerOnly) {
  // randomToken gives the folder a name of its own under the temporary directory, so separate runs
  // do not share an outbox.
  fs::path dir = fs::temp_directory_path() / ("orvane-outbox-" + randomToken().substr(0, 8));
  fs::create_directories(dir);
  MailSettings settings;  // no host: the outbox
  auto mailer = makeMailer(settings, dir);
  mailer->send(verificationMail("lea@example.ch", "Léa", "http://127.0.0.1:1/x?token=a"));
  mailer->send(verificationMail("bob@example.ch", "Bob", "http://127.0.0.1:1/x?token=b"));
  fs::path outbox = dir / "outbox";
  struct stat st {};
  ASSERT_EQ(stat(outbox.c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits: the outbox folder must be owner-only, 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(outbox)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 2u) << "one file per message, no leftovers";
  // Sorted by path, so the two checks below rely on file names ordering the messages as sent.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    EXPECT_EQ(f.extension(), ".eml");
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  EXPECT_NE(slurp(files[0]).find("To: lea@example.ch"), std::string::npos) << "names sort in sending order";
  EXPECT_NE(slurp(files[1]).find("To: bob@example.ch"), std::string::npos);
  fs::remove_all(dir);
}

// withEnv first unsets all six SMTP variables so nothing from the real environment leaks in. It
// then sets the given ones, runs fn and unsets only those it set.
TEST(AuthMail, ReadsSmtpSettingsAndRefusesBadOnes) {
  auto withEnv = [](std::map<std::string, std::string> env, auto fn) {
    for (const char* k : {"SMTP_HOST", "SMTP_PORT", "SMTP_USER", "SMTP_PASSWORD", "SMTP_FROM", "SMTP_TLS"}) unsetenv(k);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    fn();
    for (const auto& [k, v] : env) unsetenv(k.c_str());
  };
  withEnv({}, [] {
    auto s = MailSettings::fromEnvironment();
    EXPECT_TRUE(s.host.empty());
  });
  // Port 465 alone selects implicit TLS.
  withEnv({{"SMTP_HOST", "mail.example.ch"}, {"SMTP_PORT", "465"}}, [] {
    EXPECT_EQ(MailSettings::fromEnvironment().tls, MailSettings::Tls::Implicit);
  });
  withEnv({{"SMTP_HOST", "mail.example.ch"}}, [] {
    auto s = MailSettings::fromEnvironment();
    // Without a port, 587 is used with STARTTLS.
    EXPECT_EQ(s.port, 587);
    EXPECT_EQ(s.tls, MailSettings::Tls::StartTls) << "encrypted unless told otherwise";
  });
  withEnv({{"SMTP_HOST", "127.0.0.1"}, {"SMTP_PORT", "2525"}, {"SMTP_TLS", "none"}}, [] {
    EXPECT_EQ(MailSettings::fromEnvironment().tls, MailSettings::Tls::None);
  });
  // Each bad map sets one variable, and its value is printed on failure. The cases are a
  // non-numeric port, a port above 65535, an unknown TLS word, a From without a valid address, and
  // a From carrying a line break plus an extra header.
  for (auto bad : std::vector<std::map<std::string, std::string>>{
           {{"SMTP_PORT", "abc"}},
           {{"SMTP_PORT", "70000"}},
           {{"SMTP_TLS", "maybe"}},
           {{"SMTP_FROM", "Orvane <pas une adresse>"}},
           {{"SMTP_FROM", "a@example.ch\r\nBcc: x@evil.test"}},
       }) {
    withEnv(bad, [&] { EXPECT_THROW(MailSettings::fromEnvironment(), std::runtime_error) << bad.begin()->second; });
  }
}
