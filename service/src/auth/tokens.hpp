#pragma once
// Random tokens and their stored form. Tokens travel to users; only their hashes are stored.

#include <string>
#include <string_view>

namespace orvane::auth {

// 256 random bits as URL-safe base64 without padding (43 characters).
std::string randomToken();
// SHA-256 of the token, hex encoded: what the database keeps.
std::string hashToken(std::string_view token);
// Length-independent comparison of secrets.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace orvane::auth
