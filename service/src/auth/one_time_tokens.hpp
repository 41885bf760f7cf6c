#pragma once
// Single-use tokens sent by e-mail (address verification, password reset). The database keeps
// only their hashes; each one is bound to an account, a purpose and an expiry.

#include "store/db.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::auth {

inline constexpr const char* kPurposeVerifyEmail = "verify-email";
inline constexpr const char* kPurposeResetPassword = "reset-password";

// A new token for the account; returns the token itself (to be mailed, never stored).
std::string issueToken(store::Database& db, int64_t accountId, const std::string& purpose,
                       long long lifetimeSeconds);

// Marks the token used and returns its account when it exists for that purpose, is unused and
// has not expired at `nowIso`; nullopt otherwise. Call inside a transaction.
std::optional<int64_t> consumeToken(store::Database& db, const std::string& purpose, const std::string& token,
                                    const std::string& nowIso);

// Marks every unused token of the account for that purpose as used.
void retireTokens(store::Database& db, int64_t accountId, const std::string& purpose, const std::string& nowIso);

}  // namespace orvane::auth
