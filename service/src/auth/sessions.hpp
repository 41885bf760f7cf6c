#pragma once
// Who is calling: the one path by which both modes resolve a request to an account.

#include "app/context.hpp"

#include <optional>
#include <string>

namespace orvane::auth {

inline constexpr const char* kDesktopCookie = "orvane_desktop";
inline constexpr const char* kSessionCookie = "orvane_session";
inline constexpr long long kSessionLifetimeSeconds = 30LL * 24 * 3600;
// A session is extended (sliding expiry) once less than this remains.
inline constexpr long long kSessionRefreshSeconds = 29LL * 24 * 3600;
inline constexpr size_t kMinDesktopSecretLength = 32;

// Resolves the caller's session. In desktop mode, the cookie must match the secret the shell
// handed over; in hosted mode, the session cookie must name a live session. A refreshed
// session adds its Set-Cookie to ctx.extraHeaders.
std::optional<SessionInfo> resolveSession(Context& ctx);

// The local account of desktop mode, created on first start.
Account ensureLocalAccount(store::Database& db);

Account readAccount(store::Database& db, int64_t id);

// Set-Cookie value for the session cookie (empty token and zero age clear it).
std::string sessionCookie(const Config& config, const std::string& token, long long maxAgeSeconds);
std::string desktopCookie(const std::string& secret);

// Opens a new session for the account and returns it (token included).
SessionInfo openSession(Context& ctx, const Account& account);

}  // namespace orvane::auth
