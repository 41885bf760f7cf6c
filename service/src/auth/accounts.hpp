#pragma once
// Accounts of the hosted mode: lookup by address, creation, roles and removal.

#include "app/context.hpp"

#include <optional>
#include <set>
#include <string>

namespace orvane::auth {

// Account-related settings read once from the environment.
struct AuthSettings {
  // ADMIN_EMAILS, comma-separated: these addresses get the role "admin", every other "user".
  std::set<std::string> adminEmails;
  // TRUST_PROXY=true: the client is the last address of X-Forwarded-For (set by the reverse
  // proxy in front of the service) rather than the connection's peer.
  bool trustProxy = false;

  static AuthSettings fromEnvironment();
  std::string roleFor(const std::string& email) const;
};

struct StoredAccount {
  Account account;
  std::optional<std::string> passwordHash;
};

// The hosted account with that address (compared without case); never the local account.
std::optional<StoredAccount> findAccountByEmail(store::Database& db, const std::string& email);

// Creates an unverified account; throws AuthError 409 when the address is taken.
Account createAccount(store::Database& db, const std::string& name, const std::string& email,
                      const std::string& passwordHash, const std::string& role);

// Brings the stored role in line with the settings; updates `account` too.
void syncRole(store::Database& db, Account& account, const AuthSettings& settings);

void setPassword(store::Database& db, int64_t accountId, const std::string& passwordHash);
void markEmailVerified(store::Database& db, int64_t accountId);
void revokeAllSessions(store::Database& db, int64_t accountId);
void revokeSession(store::Database& db, const std::string& token);

// Removes the account; every row it owns goes with it (foreign keys cascade).
void deleteAccount(store::Database& db, int64_t accountId);

// Who is calling, for the per-client limits.
std::string clientKey(const Context& ctx, const AuthSettings& settings);

}  // namespace orvane::auth
