#pragma once
// What a handler gets: the request, the shared services, and the caller's session.

#include "config.hpp"
#include "http/message.hpp"
#include "store/store.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

struct Account {
  int64_t id = 0;
  std::string name;
  std::string email;
  std::optional<std::string> image;
  std::string role;  // "user" or "admin"
  bool emailVerified = false;
  bool isLocal = false;
  std::string createdAt;
  std::string updatedAt;
};

struct SessionInfo {
  std::string id;
  std::string token;  // the cookie's value; never logged or returned
  std::string createdAt;
  std::string expiresAt;
  Account account;
};

struct Services;

struct Context {
  http::Request& req;
  Services& services;
  std::optional<SessionInfo> session;
  // Headers the handler wants added to whatever response leaves (e.g. a refreshed cookie).
  std::vector<std::pair<std::string, std::string>> extraHeaders;

  const Config& config() const;
  store::Database& db();
  // The signed-in account's id; every account-owned query is scoped by it.
  int64_t accountId() const;
  const Account& account() const;
  // The service's own origin as seen by the caller ("http://127.0.0.1:4312").
  std::string ownOrigin() const;
  // PUBLIC_URL when set, else the listening address: the base of links sent by e-mail.
  std::string publicBase() const;
};

}  // namespace orvane
