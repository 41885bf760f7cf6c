/*
 * Validates and repairs UTF-8, and trims Unicode white space from text that is already valid
 * UTF-8. decode_utf8_lossy walks the bytes with sequence_length, copying each well-formed sequence
 * and emitting one replacement character for each maximal invalid prefix. trim_white_space steps
 * forward one code point at a time with next_code_point, then passes the rest to
 * trim_white_space_end, which steps backward with previous_code_point. Both stepping helpers
 * assume valid input.
 */
#include "core/utf8.hpp"

#include <cstdint>

namespace orvane {
namespace {

// U+FFFD in UTF-8, appended once for each invalid run.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool in(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Length of the valid sequence starting at `i`, or the length of the maximal invalid
// prefix as a negative number.
int sequence_length(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = at(i);
  if (b0 < 0x80) return 1;

  // Only the second byte has a range that depends on the lead byte; later bytes always use 0x80 to
  // 0xBF. Example: for E0 80 80, the check fails at k=1 because 0x80 is below 0xA0, so it returns
  // -1, only the lead byte is replaced, and decoding resumes at the next byte.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  int need;
  if (in(b0, 0xC2, 0xDF)) {
    need = 1;
  } else if (b0 == 0xE0) {
    need = 2, lo = 0xA0;
  } else if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) {
    need = 2;
  } else if (b0 == 0xED) {
    need = 2, hi = 0x9F;  // no surrogates
  } else if (b0 == 0xF0) {
    need = 3, lo = 0x90;
  } else if (in(b0, 0xF1, 0xF3)) {
    need = 3;
  } else if (b0 == 0xF4) {
    need = 3, hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // Continuation bytes, C0, C1 and F5 and above cannot start a sequence, so exactly one byte is
    // consumed as invalid.
    return -1;
  }

  for (int k = 1; k <= need; ++k) {
    // A sequence cut off at the end of the input counts the bytes seen so far as its invalid
    // prefix. For F0 90 at the very end, k=2 reaches the end and returns -2, so both bytes become
    // one replacement.
    if (i + k >= s.size()) return -k;
    const unsigned char b = at(i + k);
    const bool ok = k == 1 ? in(b, lo, hi) : in(b, 0x80, 0xBF);
    // The bad byte is not consumed: -k covers the lead byte and the k-1 good bytes before it, so
    // the bad byte is examined again as a possible lead.
    if (!ok) return -k;
  }
  return need + 1;
}

// Decodes the code point ending just before `end` in valid UTF-8; returns its start.
std::size_t previous_code_point(std::string_view s, std::size_t end, char32_t& out) {
  // Backs up over continuation bytes to the lead byte, stopping at index 0, so end must be above
  // 0. The length decides the decoding: C3 A9 gives ((0xC3&0x1F)<<6)|(0xA9&0x3F) = 0xC0|0x29 =
  // 0xE9.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + start;
  const std::size_t len = end - start;
  if (len == 1) out = p[0];
  else if (len == 2) out = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
  else if (len == 3) out = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  else out = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
  return start;
}

std::size_t next_code_point(std::string_view s, std::size_t start, char32_t& out) {
  // Finds the end by skipping continuation bytes, then reuses previous_code_point on the prefix
  // that ends there, so both directions share one decoder.
  std::size_t end = start + 1;
  while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  char32_t c;
  previous_code_point(s.substr(0, end), end, c);
  out = c;
  return end;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  // This is only a hint: invalid input can grow, since one bad byte becomes three output bytes.
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // n is never 0, because sequence_length returns at least 1 or at most -1, so i always advances
    // and the loop ends.
    const int n = sequence_length(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    } else {
      out.append(kReplacement);
      i += static_cast<std::size_t>(-n);
    }
  }
  return out;
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = text.size();
  // Each step removes one whole code point from the end. Input made only of white space ends with
  // end at 0 and yields an empty view.
  while (end > 0) {
    char32_t c;
    const std::size_t start = previous_code_point(text, end, c);
    if (!is_unicode_white_space(c)) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    char32_t c;
    const std::size_t next = next_code_point(text, begin, c);
    if (!is_unicode_white_space(c)) break;
    begin = next;
  }
  return trim_white_space_end(text.substr(begin));
}

}  // namespace orvane
