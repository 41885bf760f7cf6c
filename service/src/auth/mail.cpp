/*
 * Formats and delivers outgoing mail. Settings come from the SMTP_* variables. makeMailer picks
 * the SMTP mailer when a host is set, and otherwise an outbox mailer that writes each message as
 * one file. The outbox builds that file from renderMessage, mailDateNow and newMessageId.
 * envelopeAddress supplies the bare sender address used for the Message-ID domain and for
 * validating SMTP_FROM.
 */
#include "auth/mail.hpp"

#include "auth/account_rules.hpp"
#include "auth/tokens.hpp"
#include "config.hpp"

#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>

namespace orvane::auth {

namespace fs = std::filesystem;

namespace {

bool isAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// RFC 2047 encoded word for a non-ASCII header value.
std::string encodeHeader(const std::string& value) {
  // ASCII values pass through untouched; any byte of 0x80 or more turns the whole value into one
  // base64 encoded word.
  if (isAscii(value)) return value;
  std::string out(sodium_base64_ENCODED_LEN(value.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(value.data()), value.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The length from sodium_base64_ENCODED_LEN includes a terminating NUL; trimming to the C-string
  // length drops it.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return "=?UTF-8?B?" + out + "?=";
}

}  // namespace

std::string mailDateNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r gives UTC, matching the fixed +0000 offset. The day and month names come from fixed
  // tables, so the process locale plays no part.
  gmtime_r(&t, &tm);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday], tm.tm_mday,
                months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string newMessageId(const std::string& from) {
  std::string address = envelopeAddress(from);
  auto at = address.find('@');
  // The domain is taken from the sender's bare address; a sender without "@" falls back to a fixed
  // domain.
  std::string domain = at == std::string::npos ? "orvane.local" : address.substr(at + 1);
  return "<" + randomToken().substr(0, 24) + "@" + domain + ">";
}

namespace {

// "20260131T081500123Z": file names that sort in the order the messages were written.
std::string fileStamp() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Splits epoch milliseconds into seconds for gmtime_r and a remainder for the three-digit field:
  // 1700000000123 gives 1700000000 and 123.
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

class OutboxMailer : public Mailer {
 public:
  OutboxMailer(fs::path folder, std::string from) : folder_(std::move(folder)), from_(std::move(from)) {}

  void send(const MailMessage& message) override {
    prepareFolder();
    std::string text = renderMessage(message, from_, mailDateNow(), newMessageId(from_));
    // Two messages written in the same millisecond still sort in sending order: the stamp is
    // followed by this process's running number.
    char sequence[16];
    // The atomic increment gives each concurrent send its own number, printed as eight zero-padded
    // digits; the third message gets "00000003".
    std::snprintf(sequence, sizeof sequence, "%08llu", static_cast<unsigned long long>(++sent_));
    std::string name = fileStamp() + "-" + sequence + "-" + randomToken().substr(0, 10) + ".eml";
    // Written under a hidden name, then renamed: a reader never sees half a message.
    fs::path partial = folder_ / ("." + name + ".part");
    fs::path final = folder_ / name;
    // O_EXCL refuses an existing file instead of overwriting it, and mode 0600 keeps the file
    // readable by the owner only.
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw MailError("impossible d'écrire dans la boîte d'envoi");
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop resumes from the offset reached. A
    // failed or zero-byte write removes the partial file.
    while (done < text.size()) {
      ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n <= 0) {
        ::close(fd);
        ::unlink(partial.c_str());
        throw MailError("impossible d'écrire dans la boîte d'envoi");
      }
      done += static_cast<size_t>(n);
    }
    // fsync before rename means the final name only ever appears once the contents are on disk. A
    // failed fsync or close abandons the message too.
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(partial.c_str(), final.c_str()) != 0) {
      ::unlink(partial.c_str());
      throw MailError("impossible d'écrire dans la boîte d'envoi");
    }
  }

 private:
  void prepareFolder() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The folder holds sign-in links: only the service's own user may list or read it.
    if (::chmod(folder_.c_str(), 0700) != 0) throw MailError("boîte d'envoi inutilisable");
  }

  fs::path folder_;
  std::string from_;
  std::atomic<unsigned long long> sent_{0};
};

}  // namespace

std::unique_ptr<Mailer> makeSmtpMailer(const MailSettings& settings);  // smtp_mailer.cpp

std::string envelopeAddress(const std::string& from) {
  auto open = from.rfind('<');
  auto close = from.rfind('>');
  if (open != std::string::npos && close != std::string::npos && close > open)
    return from.substr(open + 1, close - open - 1);
  return normalizeEmail(from);
}

std::string renderMessage(const MailMessage& message, const std::string& from, const std::string& date,
                          const std::string& id) {
  std::string out;
  out += "From: " + from + "\n";
  out += "To: " + message.to + "\n";
  out += "Subject: " + encodeHeader(message.subject) + "\n";
  out += "Date: " + date + "\n";
  out += "Message-ID: " + id + "\n";
  out += "MIME-Version: 1.0\n";
  out += "Content-Type: text/plain; charset=UTF-8\n";
  // 8bit rather than quoted-printable keeps every link whole on its line.
  out += "Content-Transfer-Encoding: 8bit\n";
  out += "\n";
  out += message.text;
  if (!message.text.empty() && message.text.back() != '\n') out += "\n";
  return out;
}

MailSettings MailSettings::fromEnvironment() {
  MailSettings s;
  s.host = envOr("SMTP_HOST", "");
  std::string port = envOr("SMTP_PORT", "");
  if (!port.empty()) {
    char* end = nullptr;
    long p = std::strtol(port.c_str(), &end, 10);
    // Trailing characters or a value outside 1..65535 throw: "25x", "0" and "70000" are all
    // refused.
    if (*end != '\0' || p <= 0 || p > 65535) throw std::runtime_error("SMTP_PORT invalide : " + port);
    s.port = static_cast<uint16_t>(p);
  }
  s.user = envOr("SMTP_USER", "");
  s.password = envOr("SMTP_PASSWORD", "");
  s.from = envOr("SMTP_FROM", s.from);
  // A line break in From or the host would inject extra header lines. The sender's bare address
  // must also pass the same syntax check as account addresses.
  if (hasLineBreak(s.from) || !isValidEmail(envelopeAddress(s.from)))
    throw std::runtime_error("SMTP_FROM invalide : une adresse e-mail est attendue");
  if (hasLineBreak(s.host) || s.host.find_first_of(" /?#@") != std::string::npos)
    throw std::runtime_error("SMTP_HOST invalide : " + s.host);
  std::string tls = normalizeEmail(envOr("SMTP_TLS", ""));  // trimmed, lower case
  if (tls.empty()) {
    // Left unset, or given a yes-like value, TLS is implicit on port 465 and STARTTLS on any other
    // port.
    s.tls = s.port == 465 ? Tls::Implicit : Tls::StartTls;
  } else if (tls == "starttls" || tls == "true" || tls == "1" || tls == "yes") {
    s.tls = s.port == 465 ? Tls::Implicit : Tls::StartTls;
  } else if (tls == "implicit" || tls == "ssl" || tls == "smtps") {
    s.tls = Tls::Implicit;
  } else if (tls == "none" || tls == "false" || tls == "0" || tls == "no") {
    s.tls = Tls::None;
  } else {
    throw std::runtime_error("SMTP_TLS invalide : " + tls + " (starttls, implicit ou none)");
  }
  return s;
}

std::unique_ptr<Mailer> makeMailer(const MailSettings& settings, const fs::path& dataDir) {
  // Any non-empty SMTP_HOST selects SMTP; otherwise messages go to the outbox folder under the
  // data directory, sent from the configured From.
  if (!settings.host.empty()) return makeSmtpMailer(settings);
  return std::make_unique<OutboxMailer>(dataDir / "outbox", settings.from);
}

}  // namespace orvane::auth
