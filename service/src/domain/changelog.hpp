#pragma once
// The release notes carried with the application: a Markdown text with one second-level
// heading per release, "## [3.2.2](https://…) (2026-12-15)" (the link may be empty), each
// followed by the release's notes up to the next such heading.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

struct ChangelogRelease {
  std::string version;
  std::string date;     // yyyy-mm-dd, as written in the heading
  std::string htmlUrl;  // the heading's link when it is an https address, else empty
  std::string body;     // the Markdown under the heading, without surrounding blank lines
};

struct ReleaseHeading {
  std::string version;
  std::string link;  // as written; may be empty
  std::string date;
};

// The heading of a release when the line has that shape (a trailing carriage return is
// ignored); none otherwise.
std::optional<ReleaseHeading> parseReleaseHeading(std::string_view line);

// The link when it is an https address with a host; empty otherwise, so that a page never
// offers a link of another scheme.
std::string httpsLinkOrEmpty(std::string_view link);

// The releases of the text in file order. Lines before the first heading are not part of
// any release; a line that only looks like a heading belongs to the body it stands in.
std::vector<ChangelogRelease> parseChangelog(std::string_view text);

}  // namespace orvane::domain
