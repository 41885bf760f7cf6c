/*
 * Resolves a request to a SessionInfo and its Account in one of two ways, chosen by
 * config.isDesktop. In desktop mode, a cookie equal to the configured secret stands for the local
 * account, which is created on first use. In hosted mode, the session cookie holds a random token
 * whose hash is looked up in sessions joined to accounts. openSession writes that row and sets the
 * cookie. resolveSession reads the row back, syncs the role and pushes the expiry forward once it
 * is near. Timestamps are ISO strings from store and are compared as text.
 */
#include "auth/sessions.hpp"

#include "app/services.hpp"
#include "auth/accounts.hpp"
#include "auth/tokens.hpp"

namespace orvane::auth {

namespace {

// accountFrom reads these columns by position, and resolveSession's join repeats them in the same
// order, so all three must change together.
const char* kAccountColumns =
    "id, name, email, image, role, email_verified, is_local, created_at, updated_at";

// offset lets a joined row carry the account after other columns; resolveSession passes 3 because
// three session columns come first.
Account accountFrom(store::Cursor& c, int offset) {
  Account a;
  a.id = c.getInt(offset + 0);
  a.name = c.getText(offset + 1);
  a.email = c.getText(offset + 2);
  a.image = c.getOptText(offset + 3);
  a.role = c.getText(offset + 4);
  a.emailVerified = c.getInt(offset + 5) != 0;
  a.isLocal = c.getInt(offset + 6) != 0;
  a.createdAt = c.getText(offset + 7);
  a.updatedAt = c.getText(offset + 8);
  return a;
}

std::optional<Account> findLocalAccount(store::Database& db) {
  auto c = db.query(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE is_local = 1 LIMIT 1");
  if (!c.step()) return std::nullopt;
  return accountFrom(c, 0);
}

}  // namespace

Account readAccount(store::Database& db, int64_t id) {
  auto c = db.query(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = ?", id);
  // A missing account is answered as an expired session (401), so the caller is sent back to sign
  // in.
  if (!c.step()) throw http::HttpError(401, "Session expirée. Veuillez vous reconnecter.");
  return accountFrom(c, 0);
}

Account ensureLocalAccount(store::Database& db) {
  if (auto a = findLocalAccount(db)) return *a;
  std::string now = store::nowIso();
  db.transaction([&] {
    // The address is a placeholder shown in the sidebar: the local account never signs in with a
    // password. Should a data folder hold an account with that address, a unique one is taken.
    std::string email = "local@orvane.local";
    if (db.query("SELECT 1 FROM accounts WHERE email = ?", email).step())
      email = "local-" + randomToken().substr(0, 12) + "@orvane.local";
    db.run("INSERT INTO accounts (email, name, email_verified, role, is_local, created_at, updated_at) "
           "VALUES (?, ?, 1, 'user', 1, ?, ?)",
           email, "Utilisateur local", now, now);
  });
  // The account is read back rather than built by hand, so the returned Account carries the id and
  // the values as the database stored them.
  return *findLocalAccount(db);
}

std::string sessionCookie(const Config& config, const std::string& token, long long maxAgeSeconds) {
  std::string c = std::string(kSessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax; Max-Age=" +
                  std::to_string(maxAgeSeconds);
  if (config.publicUrlIsHttps()) c += "; Secure";
  return c;
}

std::string desktopCookie(const std::string& secret) {
  return std::string(kDesktopCookie) + "=" + secret + "; Path=/; HttpOnly; SameSite=Lax";
}

SessionInfo openSession(Context& ctx, const Account& account) {
  SessionInfo s;
  s.token = randomToken();
  s.createdAt = store::nowIso();
  s.expiresAt = store::isoAfterSeconds(kSessionLifetimeSeconds);
  auto& db = ctx.db();
  // Expired sessions are never read again; clearing the account's old ones keeps the table small.
  db.run("DELETE FROM sessions WHERE account_id = ? AND expires_at <= ?", account.id, s.createdAt);
  db.run("INSERT INTO sessions (account_id, token_hash, created_at, expires_at, user_agent, ip_address) "
         "VALUES (?, ?, ?, ?, ?, ?)",
         account.id, hashToken(s.token), s.createdAt, s.expiresAt, std::string(ctx.req.header("user-agent")),
         ctx.req.remoteAddress);
  s.id = std::to_string(db.lastInsertId());
  s.account = account;
  ctx.extraHeaders.emplace_back("Set-Cookie", sessionCookie(ctx.config(), s.token, kSessionLifetimeSeconds));
  return s;
}

std::optional<SessionInfo> resolveSession(Context& ctx) {
  const Config& config = ctx.config();
  auto& db = ctx.db();
  if (config.isDesktop) {
    auto cookie = ctx.req.cookie(kDesktopCookie);
    // A configured secret shorter than kMinDesktopSecretLength, including an unset one, refuses
    // every desktop request before any comparison.
    if (!cookie || config.desktopSecret.size() < kMinDesktopSecretLength) return std::nullopt;
    if (!constantTimeEquals(*cookie, config.desktopSecret)) return std::nullopt;
    auto account = findLocalAccount(db);
    if (!account) account = ensureLocalAccount(db);
    SessionInfo s;
    s.id = "local";
    s.account = *account;
    s.createdAt = account->createdAt;
    // The desktop session has no row, so its expiry is simply recomputed on each request.
    s.expiresAt = store::isoAfterSeconds(kSessionLifetimeSeconds);
    return s;
  }

  auto token = ctx.req.cookie(kSessionCookie);
  // randomToken yields 43 characters. An empty cookie, or one longer than 128 characters, is
  // refused before any hashing or query.
  if (!token || token->empty() || token->size() > 128) return std::nullopt;
  SessionInfo s;
  {
    auto c = db.query(std::string("SELECT s.id, s.created_at, s.expires_at, ") +
                          "a.id, a.name, a.email, a.image, a.role, a.email_verified, a.is_local, a.created_at, "
                          "a.updated_at FROM sessions s JOIN accounts a ON a.id = s.account_id "
                          "WHERE s.token_hash = ? AND s.expires_at > ?",
                      hashToken(*token), store::nowIso());
    if (!c.step()) return std::nullopt;
    s.id = std::to_string(c.getInt(0));
    s.createdAt = c.getText(1);
    s.expiresAt = c.getText(2);
    s.account = accountFrom(c, 3);
    s.token = *token;
  }
  // ADMIN_EMAILS is the source of the role: a change there applies at the next request.
  syncRole(db, s.account, ctx.services.authSettings);
  // The session is refreshed once less than kSessionRefreshSeconds (29 days) remains. One opened 2
  // days ago expires in 28 days, which is below 29, so it is reset to 30 days and the cookie is
  // sent again. One opened 12 hours ago has 29.5 days left and is left as it is.
  if (s.expiresAt < store::isoAfterSeconds(kSessionRefreshSeconds)) {
    s.expiresAt = store::isoAfterSeconds(kSessionLifetimeSeconds);
    // On this hosted path, s.id came from the numeric row id, so stoll reads it back.
    db.run("UPDATE sessions SET expires_at = ? WHERE id = ?", s.expiresAt, std::stoll(s.id));
    ctx.extraHeaders.emplace_back("Set-Cookie", sessionCookie(config, s.token, kSessionLifetimeSeconds));
  }
  return s;
}

}  // namespace orvane::auth
