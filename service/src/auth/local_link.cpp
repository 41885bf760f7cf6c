/*
 * Holds one in-memory token hash with a steady-clock expiry. issue replaces the hash, and redeem
 * clears it on the first match; both run under the same mutex.
 */
#include "auth/local_link.hpp"

#include "auth/tokens.hpp"

namespace orvane::auth {

std::string LocalLink::issue(std::chrono::seconds lifetime) {
  std::string token = randomToken();
  std::lock_guard lock(mutex_);
  tokenHash_ = hashToken(token);
  expiry_ = std::chrono::steady_clock::now() + lifetime;
  return token;
}

bool LocalLink::redeem(const std::string& token) {
  std::lock_guard lock(mutex_);
  if (!tokenHash_ || std::chrono::steady_clock::now() > expiry_) return false;
  if (!constantTimeEquals(hashToken(token), *tokenHash_)) return false;
  tokenHash_.reset();
  return true;
}

}  // namespace orvane::auth
