// SMTP delivery through libcurl.

#include "auth/mail.hpp"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace orvane::auth {

namespace {

void initCurlOnce() {
  // call_once runs libcurl's global setup a single time, even when mailers are built on several
  // threads.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
  std::string data;
  size_t offset = 0;
};

// This is libcurl's read callback. It copies up to size*count bytes from offset and advances
// offset. Once offset reaches the end it returns 0, which ends the upload.
size_t readChunk(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  size_t room = size * count;
  size_t n = std::min(room, up->data.size() - up->offset);
  std::memcpy(buffer, up->data.data() + up->offset, n);
  up->offset += n;
  return n;
}

// SMTP wants CRLF line ends; the rendered message uses "\n".
std::string withCrlf(const std::string& text) {
  std::string out;
  // The reservation allows for roughly one extra \r per 40 characters.
  out.reserve(text.size() + text.size() / 40);
  for (char c : text) {
    // A \r is put before each \n and any existing \r is dropped, so both "a\nb" and "a\r\nb"
    // become "a\r\nb" without a doubled \r.
    if (c == '\n') out += '\r';
    if (c != '\r') out += c;
  }
  return out;
}

class SmtpMailer : public Mailer {
 public:
  explicit SmtpMailer(MailSettings settings) : settings_(std::move(settings)) { initCurlOnce(); }

  void send(const MailMessage& message) override {
    CURL* curl = curl_easy_init();
    if (!curl) throw MailError("client SMTP indisponible");
    std::string from = envelopeAddress(settings_.from);
    Upload upload{withCrlf(renderMessage(message, settings_.from, mailDateNow(), newMessageId(settings_.from)))};

    std::string host = settings_.host.find(':') != std::string::npos ? "[" + settings_.host + "]" : settings_.host;
    std::string url = std::string(settings_.tls == MailSettings::Tls::Implicit ? "smtps://" : "smtp://") + host +
                      ":" + std::to_string(settings_.port);
    std::string envelopeFrom = "<" + from + ">";
    std::string rcpt = "<" + message.to + ">";
    curl_slist* recipients = curl_slist_append(nullptr, rcpt.c_str());
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, envelopeFrom.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // The declared size matches exactly the bytes readChunk will hand out.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // NOSIGNAL stops libcurl from using signals for its timeouts, because signals are process-wide
    // in a threaded service.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (settings_.tls == MailSettings::Tls::StartTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, (long)CURLUSESSL_ALL);
    if (!settings_.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
    }

    CURLcode rc = curl_easy_perform(curl);
    // The list and the handle are freed before rc is checked, so the throw below leaves neither
    // behind.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
      // curl's own words name the step that failed; they never hold the password.
      throw MailError(std::string("envoi SMTP échoué : ") + (errorText[0] ? errorText : curl_easy_strerror(rc)));
    }
  }

 private:
  MailSettings settings_;
};

}  // namespace

std::unique_ptr<Mailer> makeSmtpMailer(const MailSettings& settings) { return std::make_unique<SmtpMailer>(settings); }

}  // namespace orvane::auth
