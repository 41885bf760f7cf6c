// Mail over SMTP: a real exchange with a sink on loopback, and a sign-up when no server answers.

#include "integration/auth_fixture.hpp"
#include "support/smtp_sink.hpp"

using namespace orvane::testing;

namespace {
const std::string kSmtpPassword = "mot-de-passe-smtp-9f3k";
}

TEST(AuthSmtp, SendsTheVerificationMailOverSmtp) {
  // The sink listens on a loopback port of its own, and that port is passed to the service so the
  // mail goes to this test rather than to any real relay.
  SmtpSink sink;
  ServiceProcess svc(hostedOptions({{"SMTP_HOST", "127.0.0.1"},
                                    {"SMTP_PORT", std::to_string(sink.port())},
                                    {"SMTP_USER", "orvane-relay"},
                                    {"SMTP_PASSWORD", kSmtpPassword},
                                    {"SMTP_FROM", "Orvane <no-reply@example.ch>"},
                                    {"SMTP_TLS", "none"}}));
  auto up = signUp(svc, "Léa Martin", "lea@example.ch", "motdepasse-solide");
  ASSERT_EQ(up.status, 200) << up.body;

  // The size is asserted next, so a sink that ends its wait with no message fails here rather than
  // on an out-of-range index.
  auto messages = sink.waitFor(1);
  ASSERT_EQ(messages.size(), 1u);
  const auto& m = messages[0];
  // The envelope sender is only the bare address, taken out of the display form given in
  // SMTP_FROM, while the From header below keeps the full form.
  EXPECT_EQ(m.mailFrom, "no-reply@example.ch");
  EXPECT_EQ(m.recipients, std::vector<std::string>{"lea@example.ch"});
  // The relay user and password arriving at the sink show that the service logged in before
  // sending.
  EXPECT_EQ(m.user, "orvane-relay");
  EXPECT_EQ(m.password, kSmtpPassword);
  EXPECT_NE(m.data.find("From: Orvane <no-reply@example.ch>\r\n"), std::string::npos);
  EXPECT_NE(m.data.find("To: lea@example.ch\r\n"), std::string::npos);
  EXPECT_NE(m.data.find("Subject: Confirme ton adresse e-mail pour Orvane\r\n"), std::string::npos);
  EXPECT_NE(m.data.find("Bonjour Léa Martin,"), std::string::npos) << "UTF-8 body arrives intact";
  EXPECT_FALSE(fs::exists(svc.dataDir() / "outbox")) << "with SMTP nothing is written to the outbox";

  // The link that went over the wire works.
  std::string text = m.data;
  std::string link;
  // Each match of the CRLF marks the start of a line, which runs to the next CRLF or to the end of
  // the data, so the line before the first CRLF is never looked at; the last line that starts with
  // the verify URL of this service wins.
  for (size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2) {
    auto end = text.find("\r\n", pos + 2);
    std::string line = text.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
    if (line.rfind(svc.origin() + "/api/auth/verify-email?token=", 0) == 0) link = line;
  }
  ASSERT_FALSE(link.empty()) << text;
  // An empty cookie sends the request without a session, so the link works on its own, as a mail
  // reader would follow it.
  auto verified = ApiClient(svc, "").get(targetOf(link));
  EXPECT_EQ(verified.status, 302);
  EXPECT_EQ(verified.header("location"), "/dashboard");
  EXPECT_EQ(signIn(svc, "lea@example.ch", "motdepasse-solide").status, 200);

  // The process is stopped before its stderr is read, so all of its output is in hand before the
  // password is searched for.
  svc.stop();
  EXPECT_EQ(svc.stderrText().find(kSmtpPassword), std::string::npos);
}

TEST(AuthSmtp, SignUpIsUndoneWhenTheMailCannotLeave) {
  // Nothing listens on this port, so the connection to the mail server fails outright.
  ServiceProcess svc(hostedOptions({{"SMTP_HOST", "127.0.0.1"},
                                    {"SMTP_PORT", std::to_string(closedLoopbackPort())},
                                    {"SMTP_PASSWORD", kSmtpPassword},
                                    {"SMTP_TLS", "none"}}));
  auto up = signUp(svc, "Léa Martin", "lea@example.ch", "motdepasse-solide");
  EXPECT_EQ(up.status, 503);
  EXPECT_EQ(authCode(up), "EMAIL_NOT_SENT");
  EXPECT_EQ(authMessage(up), "L'e-mail n'a pas pu être envoyé pour le moment. Réessaie dans quelques minutes.");
  // Not half-created: the same address can sign up again, it fails for the same reason only.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM accounts"), "0");
  EXPECT_EQ(authCode(signUp(svc, "Léa Martin", "lea@example.ch", "motdepasse-solide")), "EMAIL_NOT_SENT");
  svc.stop();
  std::string log = svc.stderrText();
  // The log records the failed delivery but must not repeat the SMTP password given in the
  // settings.
  EXPECT_NE(log.find("mail not delivered"), std::string::npos);
  EXPECT_EQ(log.find(kSmtpPassword), std::string::npos);
}

TEST(AuthSmtp, BadSmtpSettingsStopTheStartWithAReason) {
  TempDir dir;
  // Only the startup settings are given here, with a port that is not a number, so the process has
  // to exit on its own with a reason instead of serving.
  auto result = runToExit({{"DATA_DIR", (dir.path() / "data").string()},
                           {"DIST_PATH", dir.path().string()},
                           {"IS_DESKTOP", "false"},
                           {"HOST", "127.0.0.1"},
                           {"PORT", "0"},
                           {"SMTP_HOST", "127.0.0.1"},
                           {"SMTP_PORT", "pas-un-port"}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.stderrText.find("SMTP_PORT invalide"), std::string::npos) << result.stderrText;
}
