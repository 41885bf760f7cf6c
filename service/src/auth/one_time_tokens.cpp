/*
 * Keeps single-use tokens as hashes in auth_tokens. issueToken inserts one and prunes the
 * account's dead rows. consumeToken finds a live token and claims it with a guarded update.
 * retireTokens voids the account's outstanding tokens for one purpose.
 */
#include "auth/one_time_tokens.hpp"

#include "auth/tokens.hpp"
#include "store/store.hpp"

namespace orvane::auth {

std::string issueToken(store::Database& db, int64_t accountId, const std::string& purpose,
                       long long lifetimeSeconds) {
  std::string token = randomToken();
  db.run("INSERT INTO auth_tokens (account_id, purpose, token_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?)",
         accountId, purpose, hashToken(token), store::nowIso(), store::isoAfterSeconds(lifetimeSeconds));
  // Expired and used tokens have no further use; dropping them keeps the table small.
  db.run("DELETE FROM auth_tokens WHERE account_id = ? AND (expires_at <= ? OR used_at IS NOT NULL)", accountId,
         store::nowIso());
  return token;
}

std::optional<int64_t> consumeToken(store::Database& db, const std::string& purpose, const std::string& token,
                                    const std::string& nowIso) {
  // Empty tokens and tokens over 128 bytes are refused without a query.
  if (token.empty() || token.size() > 128) return std::nullopt;
  int64_t id = 0, accountId = 0;
  {
    auto c = db.query(
        "SELECT id, account_id FROM auth_tokens WHERE token_hash = ? AND purpose = ? AND used_at IS NULL "
        "AND expires_at > ?",
        hashToken(token), purpose, nowIso);
    if (!c.step()) return std::nullopt;
    id = c.getInt(0);
    accountId = c.getInt(1);
  }
  // The guard on used_at makes a second, concurrent use change nothing.
  if (db.run("UPDATE auth_tokens SET used_at = ? WHERE id = ? AND used_at IS NULL", nowIso, id) != 1)
    return std::nullopt;
  return accountId;
}

void retireTokens(store::Database& db, int64_t accountId, const std::string& purpose, const std::string& nowIso) {
  // Tokens already used keep their original used_at because of the IS NULL guard.
  db.run("UPDATE auth_tokens SET used_at = ? WHERE account_id = ? AND purpose = ? AND used_at IS NULL", nowIso,
         accountId, purpose);
}

}  // namespace orvane::auth
