// Session endpoints under /api/auth. Errors here use {"code", "message"}.

#include "api/json_input.hpp"
#include "api/routes.hpp"
#include "api/session_json.hpp"
#include "app/context.hpp"
#include "app/services.hpp"
#include "auth/account_rules.hpp"
#include "auth/accounts.hpp"
#include "auth/auth_mails.hpp"
#include "auth/one_time_tokens.hpp"
#include "auth/passwords.hpp"
#include "auth/sessions.hpp"

#include <boost/json.hpp>

#include <iostream>

namespace orvane::api {

namespace json = boost::json;

namespace {

using http::AuthError;

// The one answer for an unknown address and for a wrong password alike, so a failed sign-in never
// tells whether an account exists.
const char* kInvalidCredentials = "Email ou mot de passe incorrect.";
// Where verifyEmail sends the browser in desktop mode, when the token is missing, or when the
// token cannot be consumed.
const char* kInvalidLinkPage = "/login?error=lien-invalide";

// The numeric id goes out as a string, and an account without an image gets an explicit null
// rather than a missing key; signUp and sessionJson both use this shape.
json::value userJson(const Account& a) {
  return json::object{{"id", std::to_string(a.id)},
                      {"name", a.name},
                      {"email", a.email},
                      {"image", a.image ? json::value(*a.image) : json::value(nullptr)},
                      {"role", a.role},
                      {"emailVerified", a.emailVerified},
                      {"createdAt", a.createdAt},
                      {"updatedAt", a.updatedAt}};
}

json::value ok() { return json::object{{"status", true}}; }

// Accounts are a hosted-mode affair: the desktop application has its one local account.
void refuseInDesktop(const Context& ctx) {
  // The hosted-only handlers call this before reading the body, so in desktop mode they answer 403
  // without parsing input or touching the database.
  if (ctx.config().isDesktop)
    throw AuthError(403, "NOT_AVAILABLE_IN_DESKTOP",
                    "L'application de bureau n'utilise pas de compte : cette action n'y est pas disponible.");
}

// A password exactly as typed: never trimmed, since spaces may be part of it.
std::string passwordField(const json::object& body, std::string_view key) {
  const json::value* v = body.if_contains(key);
  // A missing key and an explicit null both give the empty string: signIn refuses that as a
  // missing password, and checkNewPassword refuses it as too short.
  if (!v || v->is_null()) return {};
  // A number, boolean or other non-string value is refused, not converted to text.
  if (!v->is_string()) throw AuthError(400, "INVALID_PASSWORD", "Le mot de passe doit être un texte.");
  return std::string(v->as_string());
}

std::string emailField(const Fields& f) {
  // A missing address becomes the empty string and then fails the validity check, so an absent
  // field and a malformed one give the same 400.
  std::string email = auth::normalizeEmail(f.optText("email").value_or(""));
  if (!auth::isValidEmail(email)) throw AuthError(400, "INVALID_EMAIL", "Email invalide");
  return email;
}

void checkNewPassword(const std::string& password) {
  // Measured with auth::characterCount, not with the string's byte size.
  size_t length = auth::characterCount(password);
  // Both bounds are inclusive: a length equal to kMinPasswordLength or to kMaxPasswordLength
  // passes.
  if (length < auth::kMinPasswordLength)
    throw AuthError(400, "PASSWORD_TOO_SHORT", "Le mot de passe doit contenir au moins 8 caractères.");
  if (length > auth::kMaxPasswordLength)
    throw AuthError(400, "PASSWORD_TOO_LONG", "Le mot de passe ne doit pas dépasser 128 caractères.");
}

// A MailError becomes a 503 for the client, and its reason goes only to stderr; any other
// exception from the mailer passes through unchanged.
void deliver(Context& ctx, const auth::MailMessage& message) {
  try {
    ctx.services.mailer->send(message);
  } catch (const auth::MailError& e) {
    std::cerr << "mail not delivered: " << e.what() << "\n" << std::flush;
    throw AuthError(503, "EMAIL_NOT_SENT",
                    "L'e-mail n'a pas pu être envoyé pour le moment. Réessaie dans quelques minutes.");
  }
}

// Points at the GET verify-email route registered below; only the callback path is query-encoded,
// and the token is appended as it stands.
std::string verificationLink(Context& ctx, const std::string& token, const std::string& callbackPath) {
  return ctx.publicBase() + "/api/auth/verify-email?token=" + token +
         "&callbackURL=" + auth::encodeQueryValue(callbackPath);
}

// A signed-in visitor whose cookie is replaced or whose sessions end loses the old cookie too.
void clearSessionCookie(Context& ctx) {
  // Sends a replacement session cookie with an empty value, built by the same sessionCookie
  // helper.
  ctx.extraHeaders.emplace_back("Set-Cookie", auth::sessionCookie(ctx.config(), "", 0));
}

// Every input is checked before hashing or any write, in this order: name, address, password,
// callback.
http::Response signUp(Context& ctx) {
  refuseInDesktop(ctx);
  auto body = parseObject(ctx.req);
  Fields f(body);
  std::string name = f.optText("name").value_or("");
  if (!auth::isValidName(name)) throw AuthError(400, "INVALID_NAME", "Nom requis (min. 2 caractères)");
  std::string email = emailField(f);
  std::string password = passwordField(body, "password");
  checkNewPassword(password);
  // Without a callbackURL the confirmation link later leads to /dashboard.
  std::string callback = auth::localPathOr(f.optText("callbackURL"), "/dashboard");

  // The hash is computed before the transaction opens, so the transaction holds only the two
  // writes.
  std::string hash = auth::hashPassword(password);
  auto& db = ctx.db();
  Account account;
  std::string token;
  // The account and its verification token commit together: if issuing the token throws, no
  // account is left behind.
  db.transaction([&] {
    // The role is chosen from the address by the auth settings when the account is created.
    account = auth::createAccount(db, name, email, hash, ctx.services.authSettings.roleFor(email));
    token = auth::issueToken(db, account.id, auth::kPurposeVerifyEmail, auth::kVerificationLifetimeSeconds);
  });
  // The mail goes out only after the commit, so a failed send needs a second transaction to remove
  // the account.
  try {
    deliver(ctx, auth::verificationMail(email, name, verificationLink(ctx, token, callback)));
  } catch (...) {
    // Without its e-mail the account could never be confirmed: undo it so that signing up
    // again later works.
    db.transaction([&] { auth::deleteAccount(db, account.id); });
    // The original exception is rethrown, so the client still sees the 503 from deliver or
    // whatever else failed.
    throw;
  }
  // No session before the address is confirmed.
  return http::Response::json(200, json::object{{"token", nullptr}, {"user", userJson(account)}});
}

http::Response signIn(Context& ctx) {
  refuseInDesktop(ctx);
  auto body = parseObject(ctx.req);
  Fields f(body);
  std::string email = emailField(f);
  std::string password = passwordField(body, "password");
  // An empty password is refused before the rate limits are checked or the account is looked up.
  if (password.empty()) throw AuthError(400, "INVALID_PASSWORD", "Mot de passe requis");

  auto& limits = ctx.services.authLimits;
  auto& db = ctx.db();
  std::string client = auth::clientKey(ctx, ctx.services.authSettings);
  // Either counter over its limit blocks the attempt. Checking before the lookup means a blocked
  // address or client gets no password verification at all.
  if (limits.failedSignInsPerAddress.exceeded(db, email) || limits.failedSignInsPerClient.exceeded(db, client))
    throw AuthError(429, "TOO_MANY_REQUESTS",
                    "Trop de tentatives de connexion. Réessaie dans quelques minutes.");

  // When no account has the address, verifyPassword receives nullopt instead of a hash.
  auto stored = auth::findAccountByEmail(db, email);
  // Unknown address and wrong password take the same path: one hash verification, one answer.
  bool matches = auth::characterCount(password) <= auth::kMaxPasswordLength &&
                 auth::verifyPassword(password, stored ? stored->passwordHash : std::nullopt);
  // Only failures are counted, on both counters within one transaction.
  if (!matches) {
    db.transaction([&] {
      limits.failedSignInsPerAddress.record(db, email);
      limits.failedSignInsPerClient.record(db, client);
    });
    throw AuthError(401, "INVALID_EMAIL_OR_PASSWORD", kInvalidCredentials);
  }
  // A success clears only the per-address counter; failures counted for the client stay as they
  // are.
  limits.failedSignInsPerAddress.clear(db, email);
  Account account = stored->account;
  // The password is checked before the verification state, so only someone who knew the password
  // learns that the address is unconfirmed.
  if (!account.emailVerified)
    throw AuthError(403, "EMAIL_NOT_VERIFIED", "Veuillez vérifier votre adresse e-mail avant de vous connecter.");

  // The role is brought in line with the settings before a session is opened for this account.
  auth::syncRole(db, account, ctx.services.authSettings);
  // A session the request already carries is revoked first, so signing in as another account does
  // not leave the previous token valid.
  if (ctx.session && !ctx.session->token.empty()) auth::revokeSession(db, ctx.session->token);
  SessionInfo session = auth::openSession(ctx, account);
  return http::Response::json(200, sessionJson(session));
}

// In desktop mode nothing is revoked and no cookie is cleared: the call only answers success.
http::Response signOut(Context& ctx) {
  if (!ctx.config().isDesktop) {
    if (ctx.session && !ctx.session->token.empty()) auth::revokeSession(ctx.db(), ctx.session->token);
    clearSessionCookie(ctx);
  }
  return http::Response::json(200, json::object{{"success", true}});
}

// Resends the confirmation link; the reply is the same whatever the state of the address.
http::Response sendVerificationEmail(Context& ctx) {
  refuseInDesktop(ctx);
  auto body = parseObject(ctx.req);
  Fields f(body);
  std::string email = emailField(f);
  std::string callback = auth::localPathOr(f.optText("callbackURL"), "/dashboard");
  // Counted per address whether or not an account has it, so the answer tells nothing.
  if (!ctx.services.authLimits.verificationMailsPerAddress.tryAcquire(ctx.db(), email))
    throw AuthError(429, "TOO_MANY_REQUESTS",
                    "Un e-mail vient déjà d'être envoyé à cette adresse. Réessaie dans une minute.");
  auto& db = ctx.db();
  auto stored = auth::findAccountByEmail(db, email);
  // A mail goes out only for an existing, still unverified account; every other case gets the same
  // 200.
  if (stored && !stored->account.emailVerified) {
    std::string token = db.transaction([&] {
      return auth::issueToken(db, stored->account.id, auth::kPurposeVerifyEmail, auth::kVerificationLifetimeSeconds);
    });
    deliver(ctx, auth::verificationMail(email, stored->account.name, verificationLink(ctx, token, callback)));
  }
  return http::Response::json(200, ok());
}

// Opened from the e-mailed link, so every failure answers with a redirect instead of a JSON error.
http::Response verifyEmail(Context& ctx) {
  const auto& q = ctx.req.query;
  auto tokenIt = q.find("token");
  auto callbackIt = q.find("callbackURL");
  std::string callback = auth::localPathOr(
      callbackIt == q.end() ? std::nullopt : std::optional<std::string>(callbackIt->second), "/dashboard");
  // Checked here instead of calling refuseInDesktop because this route must answer with a
  // redirect, not a 403.
  if (ctx.config().isDesktop || tokenIt == q.end()) return http::Response::redirect(kInvalidLinkPage);

  auto& db = ctx.db();
  // Consuming the token, marking the address verified and retiring the account's verification
  // tokens commit together, and the same timestamp serves both the consume and the retire.
  auto accountId = db.transaction([&]() -> std::optional<int64_t> {
    std::string now = store::nowIso();
    auto id = auth::consumeToken(db, auth::kPurposeVerifyEmail, tokenIt->second, now);
    if (!id) return std::nullopt;
    auth::markEmailVerified(db, *id);
    auth::retireTokens(db, *id, auth::kPurposeVerifyEmail, now);
    return id;
  });
  if (!accountId) return http::Response::redirect(kInvalidLinkPage);

  // Read again after the commit, so the account opened into a session carries emailVerified as now
  // stored.
  Account account = auth::readAccount(db, *accountId);
  auth::syncRole(db, account, ctx.services.authSettings);
  // As in signIn, any session the browser already had is revoked before the new one opens.
  if (ctx.session && !ctx.session->token.empty()) auth::revokeSession(db, ctx.session->token);
  auth::openSession(ctx, account);
  return http::Response::redirect(callback);
}

// The rate limit is taken per address before the lookup, whether or not an account has the
// address.
http::Response requestPasswordReset(Context& ctx) {
  refuseInDesktop(ctx);
  auto body = parseObject(ctx.req);
  Fields f(body);
  std::string email = emailField(f);
  // Without a redirectTo the link leads to /reset-password.
  std::string page = auth::localPathOr(f.optText("redirectTo"), "/reset-password");
  if (!ctx.services.authLimits.resetMailsPerAddress.tryAcquire(ctx.db(), email))
    throw AuthError(429, "TOO_MANY_REQUESTS",
                    "Un lien vient déjà d'être demandé pour cette adresse. Réessaie dans une minute.");
  auto& db = ctx.db();
  auto stored = auth::findAccountByEmail(db, email);
  if (stored) {
    std::string token = db.transaction([&] {
      return auth::issueToken(db, stored->account.id, auth::kPurposeResetPassword, auth::kResetLifetimeSeconds);
    });
    // The token joins the page's query if it has one: /reset-password gives
    // /reset-password?token=T, and /reset?lang=fr gives /reset?lang=fr&token=T.
    std::string link = ctx.publicBase() + page + (page.find('?') == std::string::npos ? "?" : "&") + "token=" + token;
    deliver(ctx, auth::passwordResetMail(email, stored->account.name, link));
  }
  // The same answer whether or not the address has an account.
  return http::Response::json(200, ok());
}

http::Response resetPassword(Context& ctx) {
  refuseInDesktop(ctx);
  auto body = parseObject(ctx.req);
  Fields f(body);
  std::string token = f.optText("token").value_or("");
  // An empty or missing token is refused before the new password is checked or hashed.
  if (token.empty()) throw AuthError(400, "INVALID_TOKEN", "Lien expiré ou invalide.");
  std::string password = passwordField(body, "newPassword");
  checkNewPassword(password);

  std::string hash = auth::hashPassword(password);
  auto& db = ctx.db();
  // Consuming the token, the new hash, the verification mark, retiring the reset tokens and
  // revoking the sessions all commit together or not at all.
  int64_t accountId = db.transaction([&] {
    std::string now = store::nowIso();
    auto id = auth::consumeToken(db, auth::kPurposeResetPassword, token, now);
    // Thrown inside the transaction, before any write, with the same message as a missing token.
    if (!id) throw AuthError(400, "INVALID_TOKEN", "Lien expiré ou invalide.");
    auth::setPassword(db, *id, hash);
    // The link reached the mailbox, which proves the address as well as a verification would.
    auth::markEmailVerified(db, *id);
    auth::retireTokens(db, *id, auth::kPurposeResetPassword, now);
    // Whoever knew the old password is signed out everywhere.
    auth::revokeAllSessions(db, *id);
    return *id;
  });
  // The cookie is cleared only when the caller's own session belongs to the reset account, whose
  // sessions were just revoked.
  if (ctx.session && ctx.session->account.id == accountId) clearSessionCookie(ctx);
  return http::Response::json(200, ok());
}

// Always fails: in desktop mode with 403, otherwise with 400.
http::Response socialSignIn(Context& ctx) {
  refuseInDesktop(ctx);
  throw AuthError(400, "PROVIDER_NOT_CONFIGURED",
                  "La connexion avec Google n'est pas disponible sur ce service. Utilise ton adresse e-mail et "
                  "ton mot de passe.");
}

}  // namespace

// Both the session's userId and the nested user's id are sent as strings.
json::value sessionJson(const SessionInfo& s) {
  return json::object{
      {"session", json::object{{"id", s.id},
                               {"userId", std::to_string(s.account.id)},
                               {"createdAt", s.createdAt},
                               {"expiresAt", s.expiresAt}}},
      {"user", userJson(s.account)},
  };
}

// Every route here is registered as Public; the handlers themselves refuse what the mode or the
// input does not allow.
void registerAuthRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/auth/get-session", Access::Public, [](Context& ctx) {
    // A visitor without a session gets 200 with a null body, not an error.
    return http::Response::json(200, ctx.session ? sessionJson(*ctx.session) : json::value(nullptr));
  });
  router.add("POST", "/api/auth/sign-up/email", Access::Public, signUp);
  router.add("POST", "/api/auth/sign-in/email", Access::Public, signIn);
  router.add("POST", "/api/auth/sign-in/social", Access::Public, socialSignIn);
  router.add("POST", "/api/auth/sign-out", Access::Public, signOut);
  router.add("POST", "/api/auth/send-verification-email", Access::Public, sendVerificationEmail);
  router.add("GET", "/api/auth/verify-email", Access::Public, verifyEmail);
  router.add("POST", "/api/auth/request-password-reset", Access::Public, requestPasswordReset);
  router.add("POST", "/api/auth/reset-password", Access::Public, resetPassword);

  // Desktop mode without the shell: the address printed on the service's terminal.
  router.add("GET", "/api/auth/local-link", Access::Public, [](Context& ctx) {
    const Config& config = ctx.config();
    auto it = ctx.req.query.find("token");
    // Checked in this order, so redeem is called only in desktop mode and only when a token is
    // present.
    if (!config.isDesktop || it == ctx.req.query.end() || !ctx.services.localLink.redeem(it->second))
      throw http::HttpError(403, "Ce lien d'accès local n'est plus valide. Relancez Orvane pour en obtenir un nouveau.");
    auto r = http::Response::redirect("/");
    // The redirect to the home page carries the desktop cookie built from the configured secret.
    r.headers.emplace_back("Set-Cookie", auth::desktopCookie(config.desktopSecret));
    return r;
  });
}

}  // namespace orvane::api
