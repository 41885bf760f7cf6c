#pragma once
// Test support: runs SQL written by a test (a constant of the test, never outside input) on a
// running service's store, whichever engine it uses, and answers the rows the way the sqlite3
// tool prints them: one line per row, columns joined by '|', NULL as an empty text.

#include "support/postgres.hpp"
#include "support/service_process.hpp"

#include <libpq-fe.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace orvane::testing {

inline std::string sqliteToolOutput(const fs::path& file, const std::string& sql) {
  std::string escaped;
  for (char c : sql) {
    if (c == '\'') escaped += "'\\''";
    else escaped += c;
  }
  std::string cmd = "sqlite3 -cmd '.timeout 5000' '" + file.string() + "' '" + escaped + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) throw std::runtime_error("popen failed");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (pclose(p) != 0) throw std::runtime_error("sqlite3: " + sql + ": " + out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

inline std::string postgresOutput(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("PostgreSQL: " + message);
  }
  PGresult* r = PQexec(conn, sql.c_str());  // the last statement's rows, as the tool prints them
  auto status = PQresultStatus(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    std::string message = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(conn);
    throw std::runtime_error("PostgreSQL: " + sql + ": " + message);
  }
  std::string out;
  for (int row = 0; row < PQntuples(r); ++row) {
    if (row) out += '\n';
    for (int col = 0; col < PQnfields(r); ++col) {
      if (col) out += '|';
      std::string v = PQgetvalue(r, row, col);
      out += v == "t" && PQftype(r, col) == 16 ? "1" : v == "f" && PQftype(r, col) == 16 ? "0" : v;  // booleans as 0/1
    }
  }
  PQclear(r);
  PQfinish(conn);
  return out;
}

// The service's own store: its SQLite file, or the PostgreSQL database of its data folder.
inline std::string storeSql(const ServiceProcess& svc, const std::string& sql) {
  if (svc.usesPostgres()) return postgresOutput(databaseFor(svc.dataDir()), sql);
  return sqliteToolOutput(svc.dataDir() / "orvane.db", sql);
}

}  // namespace orvane::testing
