/*
 * Tests read_release_manifest, which turns update manifest JSON into the package address and
 * signature for one platform key, along with current_platform_key and the RFC 3339 date-and-time
 * check. An entry under platforms for the key wins over the top-level url and signature, which are
 * used only as a fallback. A chosen address that is not an absolute https address with a host
 * gives one failure text, and a manifest with no usable package gives another. Any malformed or
 * mistyped field gives the unreadable text. A successful read also keeps the version as written,
 * its parsed semver, the notes, the date and the whole parsed document.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "core/release_manifest.hpp"

namespace orvane {
namespace {

// A fixed key, so the outcome does not depend on the machine running the tests; only
// EachSystemReadsItsOwnEntry looks at current_platform_key.
constexpr const char* kPlatform = "linux-x86_64";
// The expected failure texts are copied from the library's own constants, so these tests check
// which failure is chosen rather than its wording.
const std::string kUnreadable = kManifestUnreadableMessage;
const std::string kNoPackage = kNoPackageMessage;
const std::string kNotHttps = kPackageNotHttpsMessage;

// name labels the case in failure output and becomes the gtest parameter name. url and signature
// are compared only when the read is expected to succeed.
struct ManifestCase {
  const char* name;
  const char* json;
  std::string error;  // empty: read
  const char* url = "";
  const char* signature = "";
};

class ManifestReading : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestReading, ReadsThePackageOfThisSystemOrSaysWhyNot) {
  const auto& c = GetParam();
  const auto read = read_release_manifest(c.json, kPlatform);
  // Failure rows stop after checking the message, so value() is never reached on a failed read.
  if (!c.error.empty()) {
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.failure().text, c.error) << c.name;
    return;
  }
  // A streamed message is evaluated only when its assertion fails, so read.failure() is reached
  // here only when the read failed.
  ASSERT_TRUE(read) << c.name << ": " << read.failure().text;
  EXPECT_EQ(read.value().package_url, c.url) << c.name;
  EXPECT_EQ(read.value().signature, c.signature) << c.name;
  // raw must equal a fresh parse of the same input, so the reader keeps the whole document,
  // including fields it does not interpret.
  EXPECT_EQ(read.value().raw, boost::json::parse(c.json)) << c.name;
}

// These rows show that the scheme check accepts upper-case HTTPS and that a version may carry a
// leading v. They show that the top level is used when platforms lacks this key or is absent,
// while platforms with only other keys or no entries at all count as no package. Every address
// rule breach (http, file, a relative path, a blank, no host) gives the same not-https text. Wrong
// types anywhere, an incomplete entry, an empty signature or a two-part version give the
// unreadable text.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ManifestReading,
    ::testing::Values(
        ManifestCase{"platform entry",
                     R"({"version":"3.3.0","platforms":{"linux-x86_64":{"url":"https://r.example/a.tar.gz","signature":"U0lH"}}})",
                     "", "https://r.example/a.tar.gz", "U0lH"},
        ManifestCase{"platform entry wins over the top level",
                     R"({"version":"3.3.0","url":"https://r.example/top","signature":"VE9Q",
                         "platforms":{"linux-x86_64":{"url":"https://r.example/own","signature":"T1dO"}}})",
                     "", "https://r.example/own", "T1dO"},
        ManifestCase{"top level when the system has no entry",
                     R"({"version":"3.3.0","url":"https://r.example/top","signature":"VE9Q",
                         "platforms":{"windows-x86_64":{"url":"https://r.example/w","signature":"Vw=="}}})",
                     "", "https://r.example/top", "VE9Q"},
        ManifestCase{"top level only", R"({"version":"v3.3.0","url":"HTTPS://r.example/top","signature":"VE9Q"})", "",
                     "HTTPS://r.example/top", "VE9Q"},
        ManifestCase{"other systems only",
                     R"({"version":"3.3.0","platforms":{"linux-aarch64":{"url":"https://r.example/a","signature":"QQ=="},
                         "darwin-x86_64":{"url":"https://r.example/d","signature":"RA=="}}})",
                     kNoPackage},
        ManifestCase{"no package at all", R"({"version":"3.3.0","notes":"x"})", kNoPackage},
        ManifestCase{"empty platforms", R"({"version":"3.3.0","platforms":{}})", kNoPackage},
        ManifestCase{"http package", R"({"version":"3.3.0","platforms":{"linux-x86_64":{"url":"http://r.example/a","signature":"QQ=="}}})",
                     kNotHttps},
        ManifestCase{"http package at the top", R"({"version":"3.3.0","url":"http://r.example/a","signature":"QQ=="})", kNotHttps},
        ManifestCase{"file package", R"({"version":"3.3.0","url":"file:///etc/passwd","signature":"QQ=="})", kNotHttps},
        ManifestCase{"relative package", R"({"version":"3.3.0","url":"/a.tar.gz","signature":"QQ=="})", kNotHttps},
        ManifestCase{"address with a blank", R"({"version":"3.3.0","url":"https://r.example/a b","signature":"QQ=="})", kNotHttps},
        ManifestCase{"address without host", R"({"version":"3.3.0","url":"https:///a","signature":"QQ=="})", kNotHttps},
        ManifestCase{"not json", "<html>", kUnreadable},
        ManifestCase{"empty", "", kUnreadable},
        ManifestCase{"an array", R"([{"version":"3.3.0"}])", kUnreadable},
        ManifestCase{"version missing", R"({"url":"https://r.example/a","signature":"QQ=="})", kUnreadable},
        ManifestCase{"version a number", R"({"version":3.3,"url":"https://r.example/a","signature":"QQ=="})", kUnreadable},
        ManifestCase{"version not semantic", R"({"version":"3.3","url":"https://r.example/a","signature":"QQ=="})", kUnreadable},
        ManifestCase{"notes a number", R"({"version":"3.3.0","notes":5,"url":"https://r.example/a","signature":"QQ=="})", kUnreadable},
        ManifestCase{"pub_date not a date", R"({"version":"3.3.0","pub_date":"hier","url":"https://r.example/a","signature":"QQ=="})",
                     kUnreadable},
        ManifestCase{"pub_date an object", R"({"version":"3.3.0","pub_date":{},"url":"https://r.example/a","signature":"QQ=="})",
                     kUnreadable},
        ManifestCase{"platforms a list", R"({"version":"3.3.0","platforms":[],"url":"https://r.example/a","signature":"QQ=="})",
                     kUnreadable},
        ManifestCase{"entry without signature", R"({"version":"3.3.0","platforms":{"linux-x86_64":{"url":"https://r.example/a"}}})",
                     kUnreadable},
        ManifestCase{"entry with a numeric signature",
                     R"({"version":"3.3.0","platforms":{"linux-x86_64":{"url":"https://r.example/a","signature":1}}})", kUnreadable},
        ManifestCase{"entry a text", R"({"version":"3.3.0","platforms":{"linux-x86_64":"https://r.example/a"}})", kUnreadable},
        ManifestCase{"top-level url without signature", R"({"version":"3.3.0","url":"https://r.example/a"})", kUnreadable},
        ManifestCase{"empty signature", R"({"version":"3.3.0","url":"https://r.example/a","signature":""})", kUnreadable}),
    [](const auto& info) {
      // gtest parameter names may hold only letters, digits and underscores, so every other
      // character of the readable name becomes an underscore; for example, "top-level url without
      // signature" becomes top_level_url_without_signature.
      std::string name = info.param.name;
      for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// version keeps the text as written, leading v included, while semver.text() gives the normalised
// form without it; notes keep their embedded newline.
TEST(ManifestReading, KeepsVersionNotesAndDate) {
  const auto read = read_release_manifest(
      R"({"version":"v3.3.0-rc.1","notes":"Corrections\nGantt","pub_date":"2026-03-01T08:30:00+01:00",
          "url":"https://r.example/a","signature":"QQ=="})",
      kPlatform);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value().version, "v3.3.0-rc.1");
  EXPECT_EQ(read.value().semver.text(), "3.3.0-rc.1");
  EXPECT_EQ(read.value().notes, "Corrections\nGantt");
  EXPECT_EQ(read.value().pub_date, "2026-03-01T08:30:00+01:00");

  // An explicit JSON null for notes and pub_date is accepted and reads as absent, unlike a number
  // or an object, which the table refuses.
  const auto bare = read_release_manifest(
      R"({"version":"3.3.0","notes":null,"pub_date":null,"url":"https://r.example/a","signature":"QQ=="})", kPlatform);
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare.value().notes);
  EXPECT_FALSE(bare.value().pub_date);
}

// The same document read with two keys picks each key's own entry. The last check only accepts the
// two Linux keys, so this suite expects a Linux build on one of those two architectures.
TEST(ManifestReading, EachSystemReadsItsOwnEntry) {
  const char* json = R"({"version":"3.3.0","platforms":{
      "linux-x86_64":{"url":"https://r.example/x64","signature":"QQ=="},
      "linux-aarch64":{"url":"https://r.example/arm","signature":"Qg=="}}})";
  EXPECT_EQ(read_release_manifest(json, "linux-x86_64").value().package_url, "https://r.example/x64");
  EXPECT_EQ(read_release_manifest(json, "linux-aarch64").value().package_url, "https://r.example/arm");
  EXPECT_TRUE(current_platform_key() == "linux-x86_64" || current_platform_key() == "linux-aarch64");
}

struct DateCase {
  const char* text;
  bool valid;
};

class PublicationDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(PublicationDate, IsAFullRfc3339DateAndTime) {
  EXPECT_EQ(is_rfc3339_date_time(GetParam().text), GetParam().valid) << GetParam().text;
}

// The valid rows include lower-case t and z separators, a fraction of any length, positive and
// negative offsets, a leap day in a leap year and second 60. The refused rows cover a day that its
// month or year lacks, hour 24, minute 60, a missing or colon-less offset, a space separator, an
// empty fraction, a trailing blank, a two-digit year and empty text.
INSTANTIATE_TEST_SUITE_P(
    Dates, PublicationDate,
    ::testing::Values(DateCase{"2026-03-01T12:00:00Z", true}, DateCase{"2026-03-01t12:00:00z", true},
                      DateCase{"2026-03-01T12:00:00.123456789Z", true}, DateCase{"2026-03-01T12:00:00+01:00", true},
                      DateCase{"2026-03-01T12:00:00-05:30", true}, DateCase{"2024-02-29T00:00:00Z", true},
                      DateCase{"2016-12-31T23:59:60Z", true},  // leap second
                      DateCase{"2026-02-29T00:00:00Z", false}, DateCase{"2026-13-01T00:00:00Z", false},
                      DateCase{"2026-04-31T00:00:00Z", false}, DateCase{"2026-03-01T24:00:00Z", false},
                      DateCase{"2026-03-01T12:60:00Z", false}, DateCase{"2026-03-01T12:00:00", false},
                      DateCase{"2026-03-01 12:00:00Z", false}, DateCase{"2026-03-01", false},
                      DateCase{"2026-03-01T12:00:00.Z", false}, DateCase{"2026-03-01T12:00:00+0100", false},
                      DateCase{"2026-03-01T12:00:00+01:00 ", false}, DateCase{"26-03-01T12:00:00Z", false},
                      DateCase{"", false}));

}  // namespace
}  // namespace orvane
