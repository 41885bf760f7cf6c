/*
 * Makes random secrets and compares texts without an early exit, both through libsodium.
 */
#include "core/random_token.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace orvane {

std::string random_token(std::size_t bytes) {
  if (sodium_init() < 0) throw std::runtime_error("no random source available");
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string text(sodium_base64_encoded_len(raw.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), raw.data(), raw.size(), variant);
  // The encoded length includes a trailing NUL, so the string is cut back at it: 32 bytes end as
  // 43 characters.
  text.resize(text.find('\0'));
  sodium_memzero(raw.data(), raw.size());
  return text;
}

bool equal_in_constant_time(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Two empty texts match here, so sodium_memcmp only ever sees a non-zero length.
  if (a.empty()) return true;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace orvane
