/*
 * Wraps libsodium for session tokens. Each function first calls ensureSodium, whose function-local
 * static runs sodium_init on first use. If that constructor throws, the static stays unconstructed
 * and the next call tries again. randomToken makes tokens, hashToken gives their stored hex form,
 * and constantTimeEquals compares secrets.
 */
#include "auth/tokens.hpp"

#include <sodium.h>

#include <stdexcept>

namespace orvane::auth {

namespace {
struct SodiumInit {
  SodiumInit() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
  }
};
void ensureSodium() { static SodiumInit init; }
}  // namespace

std::string randomToken() {
  ensureSodium();
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  // The buffer holds 32 encoded bytes plus the NUL that bin2base64 writes, and the returned string
  // stops at that NUL.
  char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(out, sizeof out, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return out;
}

std::string hashToken(std::string_view token) {
  ensureSodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  // There are two hex digits per digest byte plus a terminator, so 65 characters, of which 64 are
  // returned.
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  ensureSodium();
  // Compare digests so the time does not depend on where the texts differ nor on their lengths.
  unsigned char da[crypto_hash_sha256_BYTES], db[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(da, reinterpret_cast<const unsigned char*>(a.data()), a.size());
  crypto_hash_sha256(db, reinterpret_cast<const unsigned char*>(b.data()), b.size());
  return sodium_memcmp(da, db, sizeof da) == 0;
}

}  // namespace orvane::auth
