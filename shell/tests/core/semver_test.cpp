/*
 * Tests parse_semver and compare_semver against Semantic Versioning precedence, where a single
 * lower-case v prefix is also accepted. Parsing yields an optional value, and its text() is the
 * normalised version with the prefix and build metadata removed. Comparison returns a negative,
 * zero or positive number and ignores build metadata. Three suites cover strict order checked both
 * ways, equality, and which texts are accepted.
 */
#include <gtest/gtest.h>

#include "core/semver.hpp"

namespace orvane {
namespace {

// Each pair is checked both ways round, so the comparator must give opposite signs for swapped
// arguments, not merely a negative result for one order.
struct OrderCase {
  const char* lower;
  const char* higher;
};

class VersionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VersionOrder, LowerComesBeforeHigher) {
  const auto lower = parse_semver(GetParam().lower);
  const auto higher = parse_semver(GetParam().higher);
  ASSERT_TRUE(lower) << GetParam().lower;
  ASSERT_TRUE(higher) << GetParam().higher;
  EXPECT_LT(compare_semver(*lower, *higher), 0) << GetParam().lower << " < " << GetParam().higher;
  EXPECT_GT(compare_semver(*higher, *lower), 0) << GetParam().higher << " > " << GetParam().lower;
}

// Numeric identifiers compare as numbers, so 3.2.9 comes before 3.2.10. Numeric pre-release
// identifiers sort below alphanumeric ones, so 99 comes before a. A pre-release list that is a
// prefix of a longer one sorts first. The last pair checks that major numbers up to the unsigned
// 64-bit maximum still compare correctly.
INSTANTIATE_TEST_SUITE_P(
    Pairs, VersionOrder,
    ::testing::Values(OrderCase{"3.2.2", "3.2.3"}, OrderCase{"3.2.2", "3.3.0"}, OrderCase{"3.2.2", "4.0.0"},
                      OrderCase{"3.2.9", "3.2.10"},  // numbers, not text
                      OrderCase{"3.9.0", "3.10.0"}, OrderCase{"9.0.0", "10.0.0"},
                      OrderCase{"3.3.0-rc.1", "3.3.0"},  // a pre-release is below its release
                      OrderCase{"3.2.2", "3.3.0-rc.1"},  // ... and above the one before
                      OrderCase{"1.0.0-alpha", "1.0.0-alpha.1"}, OrderCase{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                      OrderCase{"1.0.0-alpha.beta", "1.0.0-beta"}, OrderCase{"1.0.0-beta.2", "1.0.0-beta.11"},
                      OrderCase{"1.0.0-beta.11", "1.0.0-rc.1"}, OrderCase{"1.0.0-rc.1", "1.0.0"},
                      OrderCase{"1.0.0-9", "1.0.0-10"}, OrderCase{"1.0.0-99", "1.0.0-a"},
                      OrderCase{"v3.2.2", "3.2.3"}, OrderCase{"18446744073709551614.0.0", "18446744073709551615.0.0"}));

struct EqualCase {
  const char* a;
  const char* b;
};

class VersionEqual : public ::testing::TestWithParam<EqualCase> {};

TEST_P(VersionEqual, CompareEqual) {
  const auto a = parse_semver(GetParam().a);
  const auto b = parse_semver(GetParam().b);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(compare_semver(*a, *b), 0) << GetParam().a << " = " << GetParam().b;
}

// The v prefix and anything after + never affect order, even when both sides carry different build
// metadata.
INSTANTIATE_TEST_SUITE_P(Pairs, VersionEqual,
                         ::testing::Values(EqualCase{"3.2.2", "v3.2.2"}, EqualCase{"3.2.2", "3.2.2+build.7"},
                                           EqualCase{"3.2.2+a", "3.2.2+b"}, EqualCase{"1.0.0-rc.1+x", "v1.0.0-rc.1"}));

struct ParseCase {
  const char* text;
  const char* normalised;  // nullptr: refused
};

class VersionText : public ::testing::TestWithParam<ParseCase> {};

// A null normalised text means the parse must fail; otherwise it must succeed and print exactly
// that text.
TEST_P(VersionText, ReadsOnlySemanticVersions) {
  const auto parsed = parse_semver(GetParam().text);
  if (!GetParam().normalised) {
    EXPECT_FALSE(parsed) << GetParam().text;
  } else {
    ASSERT_TRUE(parsed) << GetParam().text;
    EXPECT_EQ(parsed->text(), GetParam().normalised);
  }
}

// The refused texts show the rules. There must be exactly three numeric parts, with no leading
// zeros in them or in numeric pre-release identifiers. Identifiers may hold only letters, digits
// and hyphens and may not be empty. Surrounding blanks and a newline are refused, and only a
// single lower-case v may lead. 18446744073709551616, one above the 64-bit maximum, overflows.
// Leading zeros are allowed where a digit group is alphanumeric (0a, 01a) and in build metadata
// (001).
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionText,
    ::testing::Values(ParseCase{"3.2.2", "3.2.2"}, ParseCase{"v3.2.2", "3.2.2"}, ParseCase{"0.0.0", "0.0.0"},
                      ParseCase{"1.2.3-rc.1+build.5", "1.2.3-rc.1"}, ParseCase{"1.2.3-0a.01a", "1.2.3-0a.01a"},
                      ParseCase{"1.2.3+001", "1.2.3"}, ParseCase{"", nullptr}, ParseCase{"v", nullptr},
                      ParseCase{"V3.2.2", nullptr}, ParseCase{"vv3.2.2", nullptr}, ParseCase{"3.2", nullptr},
                      ParseCase{"3.2.2.1", nullptr}, ParseCase{"3..2", nullptr}, ParseCase{"03.2.2", nullptr},
                      ParseCase{"3.2.02", nullptr}, ParseCase{"3.2.x", nullptr}, ParseCase{"-3.2.2", nullptr},
                      ParseCase{" 3.2.2", nullptr}, ParseCase{"3.2.2 ", nullptr}, ParseCase{"3.2.2-", nullptr},
                      ParseCase{"3.2.2-rc..1", nullptr}, ParseCase{"3.2.2-01", nullptr},
                      ParseCase{"3.2.2-rc_1", nullptr}, ParseCase{"3.2.2+", nullptr}, ParseCase{"3.2.2+a..b", nullptr},
                      ParseCase{"18446744073709551616.0.0", nullptr}, ParseCase{"3.2.2\n", nullptr}));

}  // namespace
}  // namespace orvane
