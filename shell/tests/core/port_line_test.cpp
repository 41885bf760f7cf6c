/*
 * Table-driven checks for three text helpers: the port announcement parser, the lossy UTF-8
 * decoder and the white-space trimmers. The parser must take a line only when PORT= opens it
 * exactly and the rest, once blanks are trimmed, is a plain ASCII decimal from 0 to 65535. The
 * decoder must keep valid text and swap bad bytes for a replacement sequence. Each parameterised
 * suite runs one case struct per row through a single TEST_P body, so covering a new input only
 * needs a new row.
 */
#include <gtest/gtest.h>

#include "core/port_line.hpp"
#include "core/utf8.hpp"

namespace orvane {
namespace {

// One input line and the port it should give; std::nullopt means the line must be refused, which
// is different from reading it as port 0.
struct PortCase {
  const char* line;
  std::optional<std::uint16_t> port;
};

class PortAnnouncement : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortAnnouncement, ReadsOnlyWellFormedAnnouncements) {
  const auto& c = GetParam();
  // The streamed suffix shows the failing line between brackets, so leading or trailing blanks
  // stay visible in the output.
  EXPECT_EQ(parse_port_announcement(c.line), c.port) << "line: [" << c.line << "]";
}

// The accepted rows show that trimming covers Unicode blanks as well as tab, CR and LF, and that
// one leading plus and any leading zeros are allowed (000443 gives 443). They also show that 0 and
// 65535 are the inclusive bounds, with 65536 the first refused value. The refused rows cover where
// the prefix sits and its case, signs that repeat or stand alone, inner blanks, trailing letters,
// non-ASCII digits and an empty number.
INSTANTIATE_TEST_SUITE_P(
    Lines, PortAnnouncement,
    ::testing::Values(
        PortCase{"PORT=8080", 8080},
        PortCase{"PORT= 8080\r", 8080},          // blanks and CR around the number
        PortCase{"PORT=\t8080 \r\n", 8080},
        PortCase{"PORT=\xC2\xA0" "8080\xE3\x80\x80", 8080},  // NBSP and ideographic space
        PortCase{"PORT=+80", 80},
        PortCase{"PORT=0", 0},
        PortCase{"PORT=65535", 65535},
        PortCase{"PORT=000443", 443},
        PortCase{" PORT=8080", std::nullopt},     // not at the very start
        PortCase{"port=8080", std::nullopt},      // lower case prefix
        PortCase{"PORT =8080", std::nullopt},
        PortCase{"PORT=70000", std::nullopt},     // overflow
        PortCase{"PORT=65536", std::nullopt},
        PortCase{"PORT=99999999999999999999", std::nullopt},
        PortCase{"PORT=abc", std::nullopt},
        PortCase{"PORT=", std::nullopt},
        PortCase{"PORT=   ", std::nullopt},
        PortCase{"PORT=-1", std::nullopt},
        PortCase{"PORT=-", std::nullopt},
        PortCase{"PORT=+", std::nullopt},
        PortCase{"PORT=++80", std::nullopt},
        PortCase{"PORT=80 80", std::nullopt},
        PortCase{"PORT=80x", std::nullopt},
        PortCase{"PORT=\xEF\xBC\x98\xEF\xBC\x90", std::nullopt},  // full-width digits
        PortCase{"PORT", std::nullopt},
        PortCase{"", std::nullopt},
        PortCase{"listening PORT=8080", std::nullopt}));

// Raw bytes in and expected text out, both held as std::string so embedded NUL bytes survive; the
// last row builds them with an explicit length of 3.
struct DecodeCase {
  std::string bytes;
  std::string text;
};

class LossyDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(LossyDecode, ReplacesEachMaximalInvalidSubsequence) {
  EXPECT_EQ(decode_utf8_lossy(GetParam().bytes), GetParam().text);
}

// R is the three-byte sequence the decoder writes for each maximal invalid subsequence; the
// expected outputs are built by joining it to plain text.
const std::string R = "\xEF\xBF\xBD";

// The count of R in each row shows the rule. A valid prefix cut short gives a single R. Bytes that
// can never start or continue a valid sequence each give their own R, so the overlong pair gives
// two, the surrogate three and the out-of-range four-byte form four. A NUL byte is valid and
// passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LossyDecode,
    ::testing::Values(
        DecodeCase{"plain", "plain"},
        DecodeCase{"d\xC3\xA9marr\xC3\xA9", "d\xC3\xA9marr\xC3\xA9"},
        DecodeCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        DecodeCase{"a\xFF" "b", "a" + R + "b"},
        DecodeCase{"\xC3", R},                           // truncated at the end
        DecodeCase{"\xE2\x82" "x", R + "x"},             // truncated in the middle: one U+FFFD
        DecodeCase{"\xF0\x9F\x98", R},
        DecodeCase{"\xC0\xAF", R + R},                   // overlong form
        DecodeCase{"\xED\xA0\x80", R + R + R},           // surrogate
        DecodeCase{"\xF4\x90\x80\x80", R + R + R + R},   // above U+10FFFF
        DecodeCase{"\x80\x80", R + R},
        DecodeCase{std::string("a\0b", 3), std::string("a\0b", 3)}));

// trim_white_space_end strips only the tail, and trim_white_space strips both ends. Text made only
// of blanks trims to empty. Characters outside Unicode White_Space stay even when they sit at an
// end.
TEST(WhiteSpaceTrim, RemovesUnicodeWhiteSpaceOnlyAtTheRequestedEnds) {
  EXPECT_EQ(trim_white_space_end("  x \t\r\n"), "  x");
  EXPECT_EQ(trim_white_space(" \xE2\x80\xA8x y\xC2\x85"), "x y");
  EXPECT_EQ(trim_white_space_end("\xC3\xA9"), "\xC3\xA9");  // é is not white space
  EXPECT_EQ(trim_white_space("   "), "");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // zero-width space is not White_Space
}

}  // namespace
}  // namespace orvane
