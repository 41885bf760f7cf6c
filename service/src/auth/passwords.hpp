#pragma once
// Password hashes (Argon2id through libsodium). Only the hash string is ever stored.

#include <optional>
#include <string>
#include <string_view>

namespace orvane::auth {

inline constexpr size_t kMinPasswordLength = 8;    // characters
inline constexpr size_t kMaxPasswordLength = 128;  // characters; bounds the work of one request

// Argon2id hash in libsodium's self-describing string form.
std::string hashPassword(std::string_view password);

// True when the password matches the stored hash. Without a hash (unknown account, or an
// account that has no password) it still spends the time of one verification, so that the
// answer's timing does not tell whether the account exists.
bool verifyPassword(std::string_view password, const std::optional<std::string>& storedHash);

// Number of Unicode characters of a UTF-8 text (continuation bytes are not counted).
size_t characterCount(std::string_view text);

}  // namespace orvane::auth
