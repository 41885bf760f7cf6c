/*
 * Splits a changelog text into releases by scanning it one line at a time. A line that matches the
 * heading pattern opens a release, and the lines after it are gathered until the next heading.
 * They are then trimmed of blank lines at both ends and joined into that release's body. Each
 * heading's link passes through httpsLinkOrEmpty, so only an https address with a host is kept.
 */
#include "domain/changelog.hpp"

#include <cctype>
#include <regex>

namespace orvane::domain {

namespace {

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

std::string_view withoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<ReleaseHeading> parseReleaseHeading(std::string_view line) {
  // "## ", the version in brackets, its link in parentheses right after, blanks, the date.
  static const std::regex heading(R"(^## \[([^\[\]\s]+)\]\(([^()\s]*)\)[ \t]+\((\d{4}-\d{2}-\d{2})\)[ \t]*$)");
  line = withoutCarriageReturn(line);
  // std::smatch needs std::string iterators, so the match runs over string_view iterators instead.
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(line.begin(), line.end(), m, heading)) return std::nullopt;
  return ReleaseHeading{m[1].str(), m[2].str(), m[3].str()};
}

std::string httpsLinkOrEmpty(std::string_view link) {
  constexpr std::string_view scheme = "https://";
  if (link.size() <= scheme.size()) return {};
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(link[i])) != scheme[i]) return {};
  // A host must follow: "https:///path" or "https://?x" lead nowhere.
  char first = link[scheme.size()];
  if (first == '/' || first == '?' || first == '#') return {};
  for (char c : link)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') return {};
  return std::string(link);
}

std::vector<ChangelogRelease> parseChangelog(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  std::vector<ChangelogRelease> releases;
  std::vector<std::string_view> lines;  // body lines of the release being read
  // finish writes the gathered lines into the newest release. It must run before each new release
  // is pushed and once after the loop, and it does nothing before the first heading.
  auto finish = [&] {
    if (releases.empty()) return;
    size_t first = 0, last = lines.size();
    while (first < last && isBlank(lines[first])) ++first;
    while (last > first && isBlank(lines[last - 1])) --last;
    std::string body;
    for (size_t i = first; i < last; ++i) {
      if (i > first) body += '\n';
      body += withoutCarriageReturn(lines[i]);
    }
    releases.back().body = std::move(body);
    lines.clear();
  };
  size_t pos = 0;
  // The loop always ends through the break below, after the last line (the text after the final
  // '\n', possibly empty) is handled.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (auto heading = parseReleaseHeading(line)) {
      finish();
      releases.push_back({heading->version, heading->date, httpsLinkOrEmpty(heading->link), {}});
    } else if (!releases.empty()) {
      lines.push_back(line);
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  finish();
  return releases;
}

}  // namespace orvane::domain
