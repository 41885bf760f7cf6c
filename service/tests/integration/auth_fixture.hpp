#pragma once
// Accounts through the service's own flows: sign-up, the e-mail left in the outbox, its link.

#include "support/api_client.hpp"
#include "support/service_process.hpp"
#include "support/store_sql.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace orvane::testing {

namespace json = boost::json;

inline ServiceProcess::Options hostedOptions(std::map<std::string, std::string> env = {}) {
  ServiceProcess::Options o;
  o.desktop = false;
  o.env = std::move(env);
  return o;
}

inline std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The .eml files of the outbox, oldest first.
inline std::vector<fs::path> outboxFiles(const ServiceProcess& svc) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(svc.dataDir() / "outbox", ec))
    if (e.path().extension() == ".eml") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Every message in the outbox addressed to `email`, oldest first.
inline std::vector<std::string> mailsTo(const ServiceProcess& svc, const std::string& email) {
  std::vector<std::string> out;
  for (const auto& f : outboxFiles(svc)) {
    std::string text = readText(f);
    if (text.find("\nTo: " + email + "\n") != std::string::npos) out.push_back(text);
  }
  return out;
}

// The line of `message` that is a full URL containing `marker`, or empty.
inline std::string linkIn(const std::string& message, const std::string& marker) {
  std::istringstream in(message);
  std::string line;
  while (std::getline(in, line))
    if ((line.rfind("http://", 0) == 0 || line.rfind("https://", 0) == 0) && line.find(marker) != std::string::npos)
      return line;
  return {};
}

// "http://127.0.0.1:4312/a?b" -> "/a?b"
inline std::string targetOf(const std::string& url) {
  auto scheme = url.find("://");
  auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

// The value of a query parameter in a URL or target (not decoded).
inline std::string queryValue(const std::string& url, const std::string& name) {
  auto q = url.find('?');
  if (q == std::string::npos) return {};
  std::string rest = url.substr(q + 1);
  size_t start = 0;
  while (start < rest.size()) {
    auto amp = rest.find('&', start);
    std::string pair = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return {};
}

// "orvane_session=<token>" from a response's Set-Cookie, or empty.
inline std::string sessionCookieOf(const HttpResponse& r) {
  for (const auto& c : r.headersNamed("set-cookie")) {
    if (c.rfind("orvane_session=", 0) != 0) continue;
    auto semi = c.find(';');
    return c.substr(0, semi);
  }
  return {};
}

inline std::string authCode(const HttpResponse& r) {
  auto v = r.json();
  if (!v.is_object() || !v.as_object().contains("code")) return "<no code: " + r.body + ">";
  return std::string(v.as_object().at("code").as_string());
}

inline std::string authMessage(const HttpResponse& r) {
  auto v = r.json();
  if (!v.is_object() || !v.as_object().contains("message")) return "<no message: " + r.body + ">";
  return std::string(v.as_object().at("message").as_string());
}

inline HttpResponse signUp(const ServiceProcess& svc, const std::string& name, const std::string& email,
                           const std::string& password) {
  return ApiClient(svc, "").post("/api/auth/sign-up/email",
                                 json::value{{"name", name}, {"email", email}, {"password", password}});
}

inline HttpResponse signIn(const ServiceProcess& svc, const std::string& email, const std::string& password) {
  return ApiClient(svc, "").post("/api/auth/sign-in/email", json::value{{"email", email}, {"password", password}});
}

// Opens the newest verification link sent to `email`; answers the redirect.
inline HttpResponse openVerificationLink(const ServiceProcess& svc, const std::string& email) {
  auto mails = mailsTo(svc, email);
  if (mails.empty()) throw std::runtime_error("no mail to " + email);
  std::string link = linkIn(mails.back(), "/api/auth/verify-email?");
  if (link.empty()) throw std::runtime_error("no verification link in: " + mails.back());
  return ApiClient(svc, "").get(targetOf(link));
}

// Signs up, verifies and signs in; answers a client with the session cookie.
inline ApiClient verifiedAccount(const ServiceProcess& svc, const std::string& name, const std::string& email,
                                 const std::string& password = "motdepasse-solide") {
  auto up = signUp(svc, name, email, password);
  if (up.status != 200) throw std::runtime_error("sign-up: " + up.body);
  auto verified = openVerificationLink(svc, email);
  if (verified.status != 302) throw std::runtime_error("verification: " + verified.body);
  auto in = signIn(svc, email, password);
  if (in.status != 200) throw std::runtime_error("sign-in: " + in.body);
  return ApiClient(svc, sessionCookieOf(in));
}

}  // namespace orvane::testing
