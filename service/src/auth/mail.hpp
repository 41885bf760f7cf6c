#pragma once
// Outgoing e-mail. With SMTP settings in the environment messages go out over SMTP (libcurl);
// without them each message is written as one .eml file into DATA_DIR/outbox/, readable by the
// owner only, so that a self-hosted service without a mail server still hands out its links.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace orvane::auth {

struct MailMessage {
  std::string to;       // a checked address
  std::string subject;  // UTF-8
  std::string text;     // UTF-8 plain text, "\n" line ends; each link alone on its own line
};

struct MailSettings {
  enum class Tls { None, StartTls, Implicit };

  std::string host;  // empty: no SMTP, write to the outbox
  uint16_t port = 587;
  std::string user;
  std::string password;  // never logged
  std::string from = "Orvane <no-reply@orvane.local>";
  Tls tls = Tls::StartTls;

  // SMTP_HOST, SMTP_PORT, SMTP_USER, SMTP_PASSWORD, SMTP_FROM, SMTP_TLS ("starttls", the
  // default; "implicit" or "ssl", the default for port 465; "none" or "false" for a plain
  // connection). Throws std::runtime_error with a French sentence on a bad value.
  static MailSettings fromEnvironment();
};

// Delivery failed; the message says why without any secret.
class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  // Delivers the message or throws MailError.
  virtual void send(const MailMessage& message) = 0;
};

std::unique_ptr<Mailer> makeMailer(const MailSettings& settings, const std::filesystem::path& dataDir);

// The message as sent: headers, a blank line and the body, with "\n" line ends.
std::string renderMessage(const MailMessage& message, const std::string& from, const std::string& date,
                          const std::string& messageId);

// Header values for a new message: the current date (RFC 5322) and a unique Message-ID.
std::string mailDateNow();
std::string newMessageId(const std::string& from);

// The bare address of a sender such as "Orvane <no-reply@example.ch>".
std::string envelopeAddress(const std::string& from);

}  // namespace orvane::auth
