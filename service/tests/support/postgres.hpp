#pragma once
// Test support: throw-away databases in the PostgreSQL cluster the test run started
// (service/tests/support/pg-cluster). The cluster's URL comes from ORVANE_TEST_POSTGRES_URL,
// or from the file named by ORVANE_TEST_POSTGRES_URL_FILE (by default the one the build's
// test run writes). Every database made here is dropped
// when the test process ends.

#include <libpq-fe.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::testing {

// The cluster's administrative URL, when the run has one.
inline std::optional<std::string> testPostgresUrl() {
  if (const char* url = std::getenv("ORVANE_TEST_POSTGRES_URL"); url && *url) return std::string(url);
  const char* file = std::getenv("ORVANE_TEST_POSTGRES_URL_FILE");
#ifdef ORVANE_TEST_POSTGRES_URL_FILE
  if (!file || !*file) file = ORVANE_TEST_POSTGRES_URL_FILE;  // where the test run's cluster writes it
#endif
  if (file && *file) {
    std::ifstream in(file);
    std::string url;
    if (std::getline(in, url) && !url.empty()) return url;
  }
  return std::nullopt;
}

// The integration suite runs against PostgreSQL when ORVANE_TEST_ENGINE=postgres.
inline bool testsUsePostgres() {
  const char* engine = std::getenv("ORVANE_TEST_ENGINE");
  return engine && std::string(engine) == "postgres";
}

// `url` with its database name replaced (the URL is "postgresql://user@/name?host=...").
inline std::string withDatabase(const std::string& url, const std::string& name) {
  size_t scheme = url.find("://");
  size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (slash == std::string::npos) throw std::runtime_error("URL PostgreSQL sans nom de base : " + url);
  size_t end = url.find('?', slash);
  return url.substr(0, slash + 1) + name + (end == std::string::npos ? "" : url.substr(end));
}

inline void adminExec(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("PostgreSQL: " + message);
  }
  PGresult* r = PQexec(conn, sql.c_str());
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  std::string message = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("PostgreSQL: " + sql + ": " + message);
}

// Creates the databases and drops them all at exit (after every service using them stopped).
class TestDatabases {
 public:
  static TestDatabases& instance() {
    static TestDatabases registry;
    return registry;
  }
  // A new empty database; returns its URL.
  std::string create() {
    auto admin = testPostgresUrl();
    if (!admin) throw std::runtime_error("aucun PostgreSQL de test (ORVANE_TEST_POSTGRES_URL)");
    static std::atomic<int> serial{0};
    std::string name = "orvane_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    adminExec(*admin, "CREATE DATABASE " + name);
    std::lock_guard lock(mutex_);
    names_.push_back(name);
    return withDatabase(*admin, name);
  }
  ~TestDatabases() {
    auto admin = testPostgresUrl();
    if (!admin) return;
    for (const auto& name : names_) {
      try {
        adminExec(*admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
      } catch (...) {
      }
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> names_;
};

}  // namespace orvane::testing
