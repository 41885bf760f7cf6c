/*
 * Wraps a ServiceProcess so that every request carries one caller's Cookie header. Each verb
 * helper goes through send, which adds the cookie only when it is non-empty and passes the rest to
 * ServiceProcess::request; that call then adds Origin and Content-Type where they are missing.
 * JSON bodies are serialized with boost::json first, while string and char-pointer bodies go out
 * unchanged. The client holds only a reference to the service, so the ServiceProcess must outlive
 * it.
 */
#pragma once
// Test support: requests on behalf of one signed-in caller (a cookie header).

#include "support/service_process.hpp"

namespace orvane::testing {

class ApiClient {
 public:
  // cookie is the whole header value, such as the "orvane_desktop=<secret>" text from
  // desktopCookieHeader; an empty string makes every request anonymous.
  ApiClient(const ServiceProcess& service, std::string cookie) : service_(service), cookie_(std::move(cookie)) {}

  HttpResponse get(const std::string& target) const { return send("GET", target); }
  HttpResponse post(const std::string& target, const std::string& body = {}) const { return send("POST", target, body); }
  HttpResponse put(const std::string& target, const std::string& body) const { return send("PUT", target, body); }
  HttpResponse patch(const std::string& target, const std::string& body) const { return send("PATCH", target, body); }
  // An empty body on DELETE sends neither a body nor Content-Length, because sendRaw adds a
  // payload only for non-empty bodies or POST, PUT and PATCH.
  HttpResponse del(const std::string& target, const std::string& body = {}) const { return send("DELETE", target, body); }
  // Raw text bodies (string literals would otherwise also match the JSON overloads).
  HttpResponse post(const std::string& target, const char* body) const { return send("POST", target, body); }
  // Without these overloads a string literal could convert to either std::string or
  // boost::json::value, which would make the call ambiguous.
  HttpResponse put(const std::string& target, const char* body) const { return send("PUT", target, body); }
  HttpResponse patch(const std::string& target, const char* body) const { return send("PATCH", target, body); }
  HttpResponse post(const std::string& target, const boost::json::value& body) const {
    return send("POST", target, boost::json::serialize(body));
  }
  HttpResponse put(const std::string& target, const boost::json::value& body) const {
    return send("PUT", target, boost::json::serialize(body));
  }
  HttpResponse patch(const std::string& target, const boost::json::value& body) const {
    return send("PATCH", target, boost::json::serialize(body));
  }

  HttpResponse send(const std::string& method, const std::string& target, const std::string& body = {}) const {
    std::vector<std::pair<std::string, std::string>> headers;
    // An empty cookie leaves the header out entirely rather than sending a blank Cookie line.
    if (!cookie_.empty()) headers.emplace_back("Cookie", cookie_);
    return service_.request(method, target, body, headers);
  }

  const std::string& cookie() const { return cookie_; }

 private:
  // Not owned: copying or storing the client never extends the service's lifetime.
  const ServiceProcess& service_;
  std::string cookie_;
};

// The desktop mode's local session.
inline ApiClient desktopClient(const ServiceProcess& service) { return ApiClient(service, desktopCookieHeader()); }

// A minimal valid settings body.
inline boost::json::object validSettings() {
  // candidateName holds a non-ASCII letter, so bodies built from this object are UTF-8 text.
  return boost::json::object{{"projectName", "Gestion des stocks"},
                             {"candidateName", "Léa Martin"},
                             {"companyName", "Atelier SA"},
                             {"startDate", "2026-03-02"},
                             {"endDate", "2026-03-27"}};
}

}  // namespace orvane::testing
