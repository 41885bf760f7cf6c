// The shell, its configuration and the installed VERSION file carry the project's one version.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/app_config.hpp"

namespace {

TEST(ProjectVersion, TheShellComparesReleasesWithTheProjectVersion) {
  EXPECT_EQ(orvane::build_app_config().version, ORVANE_VERSION);
}

TEST(ProjectVersion, TheVersionFileBesideTheProgramsHoldsItOnOneLine) {
  std::ifstream in(ORVANE_VERSION_FILE, std::ios::binary);
  ASSERT_TRUE(in) << ORVANE_VERSION_FILE;
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), std::string(ORVANE_VERSION) + "\n");
}

}  // namespace
