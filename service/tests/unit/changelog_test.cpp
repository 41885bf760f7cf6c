// The release-notes parser against the case file the web UI's tests read too, the heading and
// link rules one by one, and the product's own notes: their newest release is the version the
// build and the web UI's package carry.

#include "domain/changelog.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace orvane::domain;
namespace json = boost::json;

namespace {

// Binary mode keeps "\r\n" and other bytes as they are. A file that cannot be opened records a
// non-fatal failure naming the path, and the test goes on.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The JSON lists the releases in the order parseChangelog must return them, compared field by
// field. ASSERT_FALSE keeps an empty expectation file from passing trivially.
TEST(Changelog, SharedCaseFileGivesTheExpectedReleases) {
  auto releases = parseChangelog(readFile(std::string(ORVANE_TEST_DATA_DIR) + "/changelog-cases.md"));
  auto expected = json::parse(readFile(std::string(ORVANE_TEST_DATA_DIR) + "/changelog-cases.json"));
  const auto& list = expected.at("releases").as_array();
  ASSERT_FALSE(list.empty());
  ASSERT_EQ(releases.size(), list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i].as_object();
    // Tags every failure in this iteration with the release's version.
    SCOPED_TRACE(std::string(e.at("version").as_string()));
    EXPECT_EQ(releases[i].version, e.at("version").as_string());
    EXPECT_EQ(releases[i].date, e.at("date").as_string());
    EXPECT_EQ(releases[i].htmlUrl, e.at("htmlUrl").as_string());
    EXPECT_EQ(releases[i].body, e.at("body").as_string());
  }
}

TEST(Changelog, ReleaseHeadingShapes) {
  // version, link and date default to empty, so refused lines need only the line and false.
  struct Case {
    const char* line;
    bool heading;
    const char* version = "";
    const char* link = "";
    const char* date = "";
  } cases[] = {
      {"## [3.2.2](https://code.example/r/3.2.2) (2026-12-15)", true, "3.2.2", "https://code.example/r/3.2.2",
       "2026-12-15"},
      {"## [3.2.2]() (2026-12-15)", true, "3.2.2", "", "2026-12-15"},
      {"## [3.2.2]() (2026-12-15)\r", true, "3.2.2", "", "2026-12-15"},
      {"## [3.2.2](x)\t  (2026-12-15)  ", true, "3.2.2", "x", "2026-12-15"},
      {"## [1.0.0-rc.2+build.7]() (2025-01-31)", true, "1.0.0-rc.2+build.7", "", "2025-01-31"},
      {"## [3.2.2]()(2026-12-15)", false},         // no blank before the date
      {"## [3.2.2] () (2026-12-15)", false},       // the link must follow the bracket
      {"## [3.2.2](https://x) 2026-12-15", false},  // date without parentheses
      {"## [3.2.2](https://x) (15.12.2026)", false},
      {"## [3.2.2](https://x) (2026-12-15) suite", false},
      {"### [3.2.2](https://x) (2026-12-15)", false},
      {"##  [3.2.2](https://x) (2026-12-15)", false},
      {" ## [3.2.2](https://x) (2026-12-15)", false},
      {"## [](https://x) (2026-12-15)", false},
      {"## [3 2](https://x) (2026-12-15)", false},
      {"## [3.2.2](https://x y) (2026-12-15)", false},
      {"## [3.2.2](javascript:alert(1)) (2026-12-15)", false},
      {"## 3.2.2 (2026-12-15)", false},
      {"", false},
  };
  // ASSERT_EQ inside the loop ends the whole test at the first line whose verdict is wrong. That
  // way, fields are never read from a missing heading.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto h = parseReleaseHeading(c.line);
    ASSERT_EQ(h.has_value(), c.heading);
    if (!h) continue;
    EXPECT_EQ(h->version, c.version);
    EXPECT_EQ(h->link, c.link);
    EXPECT_EQ(h->date, c.date);
  }
}

TEST(Changelog, OnlyHttpsLinksAreKept) {
  struct Case {
    const char* link;
    const char* kept;
  } cases[] = {
      {"https://code.example/orvane/releases/3.2.2", "https://code.example/orvane/releases/3.2.2"},
      {"HTTPS://code.example/x", "HTTPS://code.example/x"},
      {"https://h", "https://h"},
      {"", ""},
      {"http://code.example/x", ""},
      {"https://", ""},
      {"https:///chemin", ""},
      {"https://?q=1", ""},
      {"javascript:alert%281%29", ""},
      {"//code.example/x", ""},
      {"/releases/3.2.2", ""},
      {"ftp://code.example/x", ""},
      {"https://code.example/a b", ""},
      {"https://code.example\\x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(httpsLinkOrEmpty(c.link), c.kept) << c.link;
}

TEST(Changelog, LineEndingsMarksAndTextsWithoutReleases) {
  // Windows line endings and a byte order mark read like plain lines.
  auto crlf = parseChangelog("\xEF\xBB\xBF## [2.0.0]() (2026-02-01)\r\n\r\n### Features\r\n\r\n* a\r\n\r\n"
                             "## [1.0.0](https://h/1) (2026-01-01)\r\n* b");
  ASSERT_EQ(crlf.size(), 2u);
  EXPECT_EQ(crlf[0].version, "2.0.0");
  // The body loses its CRs and the blank lines around it, but keeps the blank line inside.
  EXPECT_EQ(crlf[0].body, "### Features\n\n* a");
  EXPECT_EQ(crlf[1].htmlUrl, "https://h/1");
  EXPECT_EQ(crlf[1].body, "* b");

  EXPECT_TRUE(parseChangelog("").empty());
  // Lines starting with "#" or "##" that lack the release shape give no release, so this text
  // yields none.
  EXPECT_TRUE(parseChangelog("# Changelog\n\nRien encore.\n## Prochaine version\n").empty());
  // A heading as the last line, without a newline, is a release with an empty body.
  auto last = parseChangelog("intro\n## [0.1.0]() (2025-06-30)");
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].body, "");
}

TEST(Changelog, ProductNotesMatchTheBuildAndWebVersions) {
  // ORVANE_SOURCE_DIR and ORVANE_PROJECT_VERSION are compile-time macros from the build. The test
  // ties three values together: the build version, web/package.json and the first CHANGELOG.md
  // heading.
  auto notes = parseChangelog(readFile(std::string(ORVANE_SOURCE_DIR) + "/CHANGELOG.md"));
  ASSERT_FALSE(notes.empty()) << "CHANGELOG.md holds no release heading";
  auto package = json::parse(readFile(std::string(ORVANE_SOURCE_DIR) + "/web/package.json"));
  std::string webVersion(package.at("version").as_string());
  EXPECT_EQ(std::string(ORVANE_PROJECT_VERSION), webVersion) << "CMake project version and web/package.json differ";
  EXPECT_EQ(notes.front().version, std::string(ORVANE_PROJECT_VERSION))
      << "the newest release of CHANGELOG.md is not the build's version";

  // Newest first, each release once.
  for (size_t i = 1; i < notes.size(); ++i) {
    // Dates are compared as strings, which for YYYY-MM-DD orders them by day. Because the test
    // demands strictly greater, two releases on the same day fail.
    EXPECT_GT(notes[i - 1].date, notes[i].date) << notes[i - 1].version << " / " << notes[i].version;
    // Each version is compared with every earlier one, so a duplicate anywhere in the notes is
    // reported.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(notes[i].version, notes[j].version);
  }
  // The newest notes have entries, in sections the changelog page reads.
  const std::string& body = notes.front().body;
  // The newest body must hold a "### Features" section and at least one "* " entry at the start of
  // a line.
  EXPECT_NE(body.find("### Features\n"), std::string::npos);
  EXPECT_NE(body.find("\n* "), std::string::npos);
}
