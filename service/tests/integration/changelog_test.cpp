// GET /api/changelog/recent on the real service: the notes beside the binary, a file named by
// CHANGELOG_PATH read as the shared case file expects, the bounds of `limit`, and a missing
// file that leaves the list empty without stopping the service.

#include "integration/planning_fixture.hpp"

#include <fstream>
#include <sstream>

using namespace orvane::testing;

namespace {

ServiceProcess::Options withChangelog(const fs::path& file) {
  auto options = hostedOptions();
  options.env["CHANGELOG_PATH"] = file.string();
  return options;
}

const fs::path kCases = fs::path(ORVANE_TEST_DATA_DIR) / "changelog-cases.md";

json::array itemsOf(const HttpResponse& r) {
  EXPECT_EQ(r.status, 200) << r.body;
  if (r.status != 200) return {};
  auto v = r.json().as_object();
  EXPECT_EQ(v.size(), 1u) << r.body;
  return v.at("items").as_array();
}

}  // namespace

TEST(ChangelogRoute, ServesTheNotesCopiedBesideTheBinaryWithoutASession) {
  ServiceProcess svc(hostedOptions());
  auto items = itemsOf(svc.request("GET", "/api/changelog/recent?limit=1"));
  ASSERT_EQ(items.size(), 1u);
  const auto& newest = items[0].as_object();
  EXPECT_EQ(newest.at("version").as_string(), ORVANE_PROJECT_VERSION);
  EXPECT_EQ(newest.at("date").as_string().size(), 10u);
  EXPECT_TRUE(newest.at("htmlUrl").is_string());
  EXPECT_NE(std::string(newest.at("body").as_string()).find("### Features"), std::string::npos);
  // The desktop service has the same notes.
  ServiceProcess desktop;
  auto local = itemsOf(desktop.request("GET", "/api/changelog/recent?limit=1"));
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0], items[0]);
}

TEST(ChangelogRoute, ReadsTheNamedFileAsTheSharedCasesExpect) {
  ServiceProcess svc(withChangelog(kCases));
  std::ifstream in(fs::path(ORVANE_TEST_DATA_DIR) / "changelog-cases.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto expected = json::parse(text.str()).at("releases").as_array();
  ASSERT_GE(expected.size(), 3u);

  auto items = itemsOf(svc.request("GET", "/api/changelog/recent"));
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& got = items[i].as_object();
    const auto& want = expected[i].as_object();
    SCOPED_TRACE(std::string(want.at("version").as_string()));
    EXPECT_EQ(got.size(), 4u);
    for (const char* key : {"version", "date", "htmlUrl", "body"}) EXPECT_EQ(got.at(key), want.at(key)) << key;
  }
  // The first `limit` releases, in file order.
  auto two = itemsOf(svc.request("GET", "/api/changelog/recent?limit=2"));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], items[0]);
  EXPECT_EQ(two[1], items[1]);
  EXPECT_EQ(itemsOf(svc.request("GET", "/api/changelog/recent?limit=50")).size(), expected.size());
}

TEST(ChangelogRoute, LimitBounds) {
  // Twelve releases, so that the default of ten and the bounds show.
  TempDir dir;
  fs::path file = dir.path() / "CHANGELOG.md";
  {
    std::ofstream out(file);
    out << "# Changelog\n";
    for (int i = 12; i >= 1; --i)
      out << "\n## [1." << i << ".0]() (2026-01-" << (i < 10 ? "0" : "") << i << ")\n\n### Features\n\n* v" << i
          << "\n";
  }
  ServiceProcess svc(withChangelog(file));
  struct Case {
    const char* query;
    int count;  // -1: refused
  } cases[] = {
      {"", 10},          {"?limit=1", 1},    {"?limit=10", 10},  {"?limit=11", 11}, {"?limit=50", 12},
      {"?limit=012", 12}, {"?limit=0", -1},   {"?limit=51", -1},  {"?limit=-1", -1}, {"?limit=", -1},
      {"?limit=abc", -1}, {"?limit=1.5", -1}, {"?limit=%201", -1}, {"?limit=1e1", -1}, {"?limit=99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    auto r = svc.request("GET", std::string("/api/changelog/recent") + c.query);
    if (c.count < 0) {
      EXPECT_EQ(r.status, 400) << c.query << ": " << r.body;
      EXPECT_EQ(errorOf(r), "Le paramètre « limit » doit être un nombre entier entre 1 et 50.") << c.query;
      continue;
    }
    auto items = itemsOf(r);
    ASSERT_EQ(items.size(), static_cast<size_t>(c.count)) << c.query;
    EXPECT_EQ(items.front().as_object().at("version").as_string(), "1.12.0") << c.query;
  }
}

TEST(ChangelogRoute, MissingFileGivesAnEmptyListAndTheServiceStillStarts) {
  TempDir dir;
  ServiceProcess svc(withChangelog(dir.path() / "absent" / "CHANGELOG.md"));
  EXPECT_TRUE(itemsOf(svc.request("GET", "/api/changelog/recent")).empty());
  EXPECT_TRUE(itemsOf(svc.request("GET", "/api/changelog/recent?limit=1")).empty());
  // The rest of the service works as usual.
  EXPECT_EQ(svc.request("GET", "/api/auth/get-session").status, 200);
  // A folder in the file's place reads as no notes too.
  ServiceProcess folder(withChangelog(dir.path()));
  EXPECT_TRUE(itemsOf(folder.request("GET", "/api/changelog/recent")).empty());
}
