#pragma once
// Texts as users count them.

#include <cstddef>
#include <string_view>

namespace orvane::domain {

// Characters of a UTF-8 text, not bytes: "Été" counts three.
inline size_t characterCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace orvane::domain
