/*
 * Account persistence for hosted mode. It reads admin addresses and proxy trust from the
 * environment, looks up and creates accounts, keeps roles in step with the settings, updates
 * passwords and verification flags, and deletes sessions or accounts through parameterised SQL. It
 * also chooses the key that identifies a caller for per-client limits.
 */
#include "auth/accounts.hpp"

#include "auth/account_rules.hpp"
#include "auth/sessions.hpp"
#include "auth/tokens.hpp"
#include "config.hpp"

namespace orvane::auth {

AuthSettings AuthSettings::fromEnvironment() {
  AuthSettings s;
  std::string list = envOr("ADMIN_EMAILS", "");
  size_t start = 0;
  while (start <= list.size()) {
    auto comma = list.find(',', start);
    std::string email = normalizeEmail(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!email.empty()) s.adminEmails.insert(email);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string proxy = envOr("TRUST_PROXY", "");
  // Only the exact values "true" and "1" enable proxy trust; "TRUE" or "yes" leave it off.
  s.trustProxy = proxy == "true" || proxy == "1";
  return s;
}

std::string AuthSettings::roleFor(const std::string& email) const {
  return adminEmails.count(normalizeEmail(email)) ? "admin" : "user";
}

std::optional<StoredAccount> findAccountByEmail(store::Database& db, const std::string& email) {
  int64_t id = 0;
  std::optional<std::string> hash;
  {
    auto c = db.query("SELECT id, password_hash FROM accounts WHERE email = ? AND is_local = 0", email);
    if (!c.step()) return std::nullopt;
    id = c.getInt(0);
    hash = c.getOptText(1);
  }
  return StoredAccount{readAccount(db, id), hash};
}

Account createAccount(store::Database& db, const std::string& name, const std::string& email,
                      const std::string& passwordHash, const std::string& role) {
  std::string now = store::nowIso();
  try {
    db.run("INSERT INTO accounts (email, name, password_hash, email_verified, role, is_local, created_at, "
           "updated_at) VALUES (?, ?, ?, 0, ?, 0, ?, ?)",
           email, name, passwordHash, role, now, now);
  } catch (const store::DbError& e) {
    // A constraint failure is reported as the address being taken; any other database error
    // propagates unchanged.
    if (!e.isConstraint()) throw;
    throw http::AuthError(409, "USER_ALREADY_EXISTS", "Un compte existe déjà avec cette adresse e-mail.");
  }
  return readAccount(db, db.lastInsertId());
}

void syncRole(store::Database& db, Account& account, const AuthSettings& settings) {
  // The local account's role never follows ADMIN_EMAILS. Hosted accounts are written only when the
  // role actually differs.
  if (account.isLocal) return;
  std::string role = settings.roleFor(account.email);
  if (role == account.role) return;
  db.run("UPDATE accounts SET role = ?, updated_at = ? WHERE id = ?", role, store::nowIso(), account.id);
  account.role = role;
}

void setPassword(store::Database& db, int64_t accountId, const std::string& passwordHash) {
  db.run("UPDATE accounts SET password_hash = ?, updated_at = ? WHERE id = ?", passwordHash, store::nowIso(),
         accountId);
}

void markEmailVerified(store::Database& db, int64_t accountId) {
  // The email_verified = 0 guard keeps a repeat verification from bumping updated_at.
  db.run("UPDATE accounts SET email_verified = 1, updated_at = ? WHERE id = ? AND email_verified = 0",
         store::nowIso(), accountId);
}

void revokeAllSessions(store::Database& db, int64_t accountId) {
  db.run("DELETE FROM sessions WHERE account_id = ?", accountId);
}

void revokeSession(store::Database& db, const std::string& token) {
  db.run("DELETE FROM sessions WHERE token_hash = ?", hashToken(token));
}

void deleteAccount(store::Database& db, int64_t accountId) {
  db.run("DELETE FROM accounts WHERE id = ?", accountId);
}

std::string clientKey(const Context& ctx, const AuthSettings& settings) {
  if (settings.trustProxy) {
    std::string_view forwarded = ctx.req.header("x-forwarded-for");
    auto comma = forwarded.rfind(',');
    std::string_view last = comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    if (!last.empty()) return std::string(last.substr(0, 64));
  }
  return ctx.req.remoteAddress;
}

}  // namespace orvane::auth
