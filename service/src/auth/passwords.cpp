#include "auth/passwords.hpp"

#include "auth/tokens.hpp"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace orvane::auth {

namespace {

// Interactive limits keep one verification around a tenth of a second: slow enough against
// guessing, fast enough for a sign-in and for the tests.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// The hash of a random value nobody knows, with the same parameters as real hashes: verifying
// against it costs what a real verification costs and never succeeds.
const std::string& dummyHash() {
  static std::once_flag once;
  static std::string hash;
  std::call_once(once, [] { hash = hashPassword(randomToken()); });
  return hash;
}

}  // namespace

std::string hashPassword(std::string_view password) {
  randomToken();  // makes sure libsodium is initialised
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), kOpsLimit, kMemLimit) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool verifyPassword(std::string_view password, const std::optional<std::string>& storedHash) {
  const std::string& hash = storedHash && !storedHash->empty() ? *storedHash : dummyHash();
  bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
  return ok && storedHash && !storedHash->empty();
}

size_t characterCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace orvane::auth
