/*
 * Parses version text into a SemVer, writes it back as text and orders two versions. parse_semver
 * removes an optional "v" and checks and drops the build metadata after "+". It then splits the
 * pre-release identifiers after the first "-" and requires exactly three core numbers.
 * compare_semver ranks the core numbers first, then the pre-release lists through
 * compare_identifier, whose numeric ordering depends on parsing having refused leading zeros.
 */
#include "core/semver.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace orvane {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) {
  for (const char c : s) {
    if (!is_digit(c)) return false;
  }
  // An empty string is not a number, so "" never parses as a core number and never compares as
  // numeric.
  return !s.empty();
}

std::optional<std::uint64_t> read_number(std::string_view s) {
  // "0" is allowed but "01" is refused, so each release has exactly one accepted spelling.
  if (!all_digits(s) || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports an error for values above the uint64 range, such as "18446744073709551616",
  // so those read as nullopt instead of wrapping.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Always yields at least one part; adjacent or trailing separators give empty parts, e.g. "1..2"
// gives "1", "", "2", which the callers then refuse.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

bool valid_identifiers(const std::vector<std::string_view>& ids, bool numbers_without_leading_zero) {
  for (const auto id : ids) {
    if (id.empty()) return false;
    for (const char c : id) {
      if (!is_identifier_char(c)) return false;
    }
    // Build metadata passes false, so "+001" is accepted while a pre-release "-01" is refused.
    if (numbers_without_leading_zero && all_digits(id) && id.size() > 1 && id.front() == '0') return false;
  }
  return true;
}

int compare_identifier(const std::string& a, const std::string& b) {
  const bool a_number = all_digits(a);
  const bool b_number = all_digits(b);
  if (a_number && b_number) {
    // Without leading zeros, the longer number is the larger one.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // With equal lengths the digit-wise text order is the numeric order, e.g. "10" against "12"
    // gives -1.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  }
  // A numeric identifier ranks below an alphanumeric one: "1" < "alpha".
  if (a_number != b_number) return a_number ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::string SemVer::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < prerelease.size(); ++i) {
    out += i == 0 ? "-" : ".";
    out += prerelease[i];
  }
  return out;
}

std::optional<SemVer> parse_semver(std::string_view text) {
  // Only a lowercase "v" is removed; "V1.0.0" fails later as a non-number.
  if (!text.empty() && text.front() == 'v') text.remove_prefix(1);

  // "+" is handled before "-", so a hyphen inside build metadata, as in "1.0.0+build-7", is not
  // taken for a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    if (!valid_identifiers(split(text.substr(plus + 1), '.'), false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  std::vector<std::string_view> prerelease;
  // Only the first "-" splits, and identifiers may hold hyphens: "1.0.0-rc-1" has the single
  // identifier "rc-1".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    prerelease = split(text.substr(dash + 1), '.');
    if (!valid_identifiers(prerelease, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = read_number(core[0]);
  const auto minor = read_number(core[1]);
  const auto patch = read_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;

  SemVer version{*major, *minor, *patch, {}};
  for (const auto id : prerelease) version.prerelease.emplace_back(id);
  return version;
}

int compare_semver(const SemVer& a, const SemVer& b) {
  for (const auto& [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A release ranks above its pre-releases, e.g. 1.0.0 > 1.0.0-rc.1, and two versions with no
  // pre-release are equal here.
  if (a.prerelease.empty() || b.prerelease.empty()) {
    if (a.prerelease.empty() == b.prerelease.empty()) return 0;
    return a.prerelease.empty() ? 1 : -1;
  }
  const std::size_t common = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const int c = compare_identifier(a.prerelease[i], b.prerelease[i]); c != 0) return c;
  }
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  // When one list begins the other, the shorter ranks lower: "rc" < "rc.1".
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace orvane
