#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Decodes bytes as UTF-8, replacing every maximal invalid subsequence with U+FFFD, the
// way the Unicode standard recommends. The result is always valid UTF-8.
std::string decode_utf8_lossy(std::string_view bytes);

// Characters with the Unicode White_Space property (carriage return and NEL included).
bool is_unicode_white_space(char32_t c);

// Trimming of Unicode white space; the input must be valid UTF-8.
std::string_view trim_white_space_end(std::string_view text);
std::string_view trim_white_space(std::string_view text);

}  // namespace orvane
