#pragma once
// Shared helpers of the planning tests: JSON shortcuts and, for the hosted mode, accounts
// signed in by writing their rows straight into the store (so these tests do not depend on
// the sign-up flow).

#include "support/api_client.hpp"
#include "support/store_sql.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace orvane::testing {

namespace json = boost::json;

inline std::string runShell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("popen failed");
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (pclose(p) != 0) throw std::runtime_error("command failed: " + command);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Runs SQL on the service's store (the service keeps it open; both can write). `sql` is a
// constant of the test, never outside input.
inline void storeExec(const ServiceProcess& svc, const std::string& sql) { storeSql(svc, sql); }

// A new account of a hosted service with a live session; `name` is a plain word.
inline ApiClient hostedAccount(const ServiceProcess& svc, const std::string& name) {
  std::string token = "planning-test-session-" + name + "-0123456789abcdef";
  std::string hash = runShell("printf %s '" + token + "' | sha256sum | cut -d' ' -f1");
  storeExec(svc,
            "INSERT INTO accounts (email, name, email_verified, role, is_local, created_at, updated_at) VALUES ('" +
                name + "@example.test', '" + name +
                "', 1, 'user', 0, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z'); "
                "INSERT INTO sessions (account_id, token_hash, created_at, expires_at) VALUES ((SELECT id FROM accounts WHERE email = '" +
                name + "@example.test'), '" + hash + "', '2026-01-01T00:00:00.000Z', '2099-01-01T00:00:00.000Z');");
  return ApiClient(svc, "orvane_session=" + token);
}

inline ServiceProcess::Options hostedOptions() {
  ServiceProcess::Options o;
  o.desktop = false;
  return o;
}

inline json::object objectOf(const HttpResponse& r) { return r.json().as_object(); }
inline json::array arrayOf(const HttpResponse& r) { return r.json().as_array(); }
inline int64_t idOf(const HttpResponse& r) { return r.json().as_object().at("id").as_int64(); }
inline std::string errorOf(const HttpResponse& r) {
  auto v = r.json();
  if (!v.is_object() || !v.as_object().contains("error")) return "(no error) " + r.body;
  return std::string(v.as_object().at("error").as_string());
}

inline int64_t createSection(const ApiClient& c, const std::string& name, const char* phase = "conception") {
  auto r = c.post("/api/sections", json::object{{"name", name}, {"phase", phase}});
  EXPECT_EQ(r.status, 201) << r.body;
  return idOf(r);
}

// A valid one-day task body; callers add or override keys.
inline json::object taskBody(const std::string& title, int64_t sectionId, const std::string& date = "2026-03-02") {
  return json::object{{"title", title},       {"sectionId", sectionId}, {"status", "todo"},
                      {"priority", "medium"}, {"startDate", date},      {"endDate", date},
                      {"startTime", nullptr}, {"estimatedMinutes", 60}, {"progress", 0}};
}

inline int64_t createTask(const ApiClient& c, json::object body) {
  auto r = c.post("/api/tasks", body);
  EXPECT_EQ(r.status, 201) << r.body;
  return r.status == 201 ? idOf(r) : 0;
}

inline size_t countOf(const ApiClient& c, const std::string& path) {
  auto r = c.get(path);
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json().as_array().size();
}

}  // namespace orvane::testing
