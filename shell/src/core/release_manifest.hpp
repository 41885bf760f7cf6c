#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/semver.hpp"

namespace orvane {

inline constexpr const char* kManifestUnreadableMessage =
    "Le manifeste des mises à jour est illisible.";
inline constexpr const char* kNoPackageMessage =
    "Aucun paquet de mise à jour n'est publié pour ce système.";
inline constexpr const char* kPackageNotHttpsMessage =
    "L'adresse du paquet de mise à jour n'est pas une adresse HTTPS.";

// What a release manifest ("latest.json") announces for this system.
struct ReleaseManifest {
  std::string version;  // as published, e.g. "v3.3.0"
  SemVer semver;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string package_url;
  std::string signature;  // base64 of a minisign signature file
  boost::json::value raw;
};

// The key of this system in a manifest's `platforms`: "linux-x86_64" or "linux-aarch64".
std::string_view current_platform_key();

// Reads a manifest: `version` (semantic), optional `notes` and `pub_date` (RFC 3339), and
// the package of `platform` from `platforms`, else the top-level `url` and `signature`.
// Fails with one French sentence.
Result<ReleaseManifest> read_release_manifest(std::string_view json_text, std::string_view platform);

// "2026-03-01T12:00:00Z", "2026-03-01T12:00:00.5+01:00": a full RFC 3339 date and time.
bool is_rfc3339_date_time(std::string_view text);

// An absolute "https://host..." address without blanks or control characters.
bool is_https_url(std::string_view url);

}  // namespace orvane
