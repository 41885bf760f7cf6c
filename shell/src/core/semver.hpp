#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A release version "major.minor.patch[-pre.release][+build]". Build metadata is read but
// plays no part in comparisons.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;

  // "1.2.3-rc.1": without the leading "v" and without build metadata.
  std::string text() const;
};

// Reads a version with an optional leading "v". Numbers without leading zeros (the version
// text is compared, so "01" and "1" must not both be valid spellings of one release).
std::optional<SemVer> parse_semver(std::string_view text);

// Negative, zero or positive as `a` is below, equal to or above `b`. A pre-release is below
// its release; pre-release identifiers compare numerically when both are numbers, numbers
// below words, and a shorter list below a longer one it begins.
int compare_semver(const SemVer& a, const SemVer& b);

}  // namespace orvane
