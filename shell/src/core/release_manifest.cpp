/*
 * Parses and validates a release manifest in JSON: a semantic version, optional notes and an RFC
 * 3339 publication date, and one package (address and signature) taken from this platform's entry
 * or else from the top level. Small helpers check fixed-width digits, month lengths, date-time
 * syntax and the HTTPS address form. Every refusal ends as one of three French sentences, and the
 * parsed document is kept whole in raw.
 */
#include "core/release_manifest.hpp"

#include <boost/json/parse.hpp>

namespace orvane {
namespace {

namespace json = boost::json;

// Reads exactly count decimal digits starting at at; the length is checked first, so a short text
// fails instead of reading past its end.
bool digits(std::string_view s, std::size_t at, std::size_t count, int& value) {
  if (at + count > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not. month must already be 1 to 12, since
// kDays is indexed by month - 1.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// An optional text field: absent or null gives nothing, a string gives its value, anything
// else makes the manifest unreadable.
bool optional_text(const json::object& o, std::string_view name, std::optional<std::string>& out) {
  const auto* v = o.if_contains(name);
  if (!v || v->is_null()) return true;
  if (!v->is_string()) return false;
  out = std::string(v->get_string());
  return true;
}

struct Package {
  std::string url;
  std::string signature;
};

// A package entry needs both texts; anything else is a malformed manifest.
std::optional<Package> package_of(const json::value& v) {
  if (!v.is_object()) return std::nullopt;
  const auto* url = v.get_object().if_contains("url");
  const auto* signature = v.get_object().if_contains("signature");
  if (!url || !url->is_string() || !signature || !signature->is_string()) return std::nullopt;
  return Package{std::string(url->get_string()), std::string(signature->get_string())};
}

}  // namespace

std::string_view current_platform_key() {
#if defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-x86_64";
#endif
}

bool is_rfc3339_date_time(std::string_view s) {
  int year, month, day, hour, minute, second;
  // digits checks the year's length before s.size() < 20 is tested, and every index used here is
  // below 20, so no read goes past the end.
  if (!digits(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, month) ||
      s[7] != '-' || !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't') ||
      !digits(s, 11, 2, hour) || s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' ||
      !digits(s, 17, 2, second)) {
    return false;
  }
  // Second 60 allows a leap second; the day is checked against its own month, so 2025-02-29 fails
  // while 2024-02-29 passes.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return false;
  }
  std::size_t at = 19;
  if (s[at] == '.') {
    const std::size_t start = ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    // A fraction needs at least one digit: "12:00:00.Z" fails.
    if (at == start) return false;
  }
  // A zone is required; a date and time with nothing after the seconds is refused.
  if (at == s.size()) return false;
  if ((s[at] == 'Z' || s[at] == 'z') && at + 1 == s.size()) return true;
  int offset_hour, offset_minute;
  // A numeric offset must be exactly "+HH:MM" or "-HH:MM" and end the text.
  return (s[at] == '+' || s[at] == '-') && s.size() == at + 6 && digits(s, at + 1, 2, offset_hour) &&
         s[at + 3] == ':' && digits(s, at + 4, 2, offset_minute) && offset_hour <= 23 &&
         offset_minute <= 59;
}

bool is_https_url(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = url[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kScheme[i]) return false;
  }
  // Any byte at or below space, which includes tab and line breaks, or DEL anywhere in the address
  // refuses it.
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  }
  const char first = url[kScheme.size()];
  return first != '/' && first != '?' && first != '#' && first != ':';
}

Result<ReleaseManifest> read_release_manifest(std::string_view json_text, std::string_view platform) {
  boost::system::error_code ec;
  json::value parsed = json::parse(json_text, ec);
  // Invalid JSON and a top level that is not an object both count as unreadable.
  if (ec || !parsed.is_object()) return Failure{kManifestUnreadableMessage};
  const json::object& o = parsed.get_object();

  ReleaseManifest manifest;
  const auto* version = o.if_contains("version");
  if (!version || !version->is_string()) return Failure{kManifestUnreadableMessage};
  manifest.version = std::string(version->get_string());
  const auto semver = parse_semver(manifest.version);
  if (!semver) return Failure{kManifestUnreadableMessage};
  manifest.semver = *semver;

  if (!optional_text(o, "notes", manifest.notes) || !optional_text(o, "pub_date", manifest.pub_date)) {
    return Failure{kManifestUnreadableMessage};
  }
  if (manifest.pub_date && !is_rfc3339_date_time(*manifest.pub_date)) {
    return Failure{kManifestUnreadableMessage};
  }

  std::optional<Package> package;
  const auto* platforms = o.if_contains("platforms");
  // A null platforms counts as absent; a malformed entry for this platform fails rather than
  // falling back to the top-level fields.
  if (platforms && !platforms->is_null()) {
    if (!platforms->is_object()) return Failure{kManifestUnreadableMessage};
    if (const auto* entry = platforms->get_object().if_contains(platform)) {
      package = package_of(*entry);
      if (!package) return Failure{kManifestUnreadableMessage};
    }
  }
  // The top-level fields are used only when no platform entry was found and at least one of them
  // is there; one without the other is malformed.
  if (!package && (o.contains("url") || o.contains("signature"))) {
    package = package_of(parsed);
    if (!package) return Failure{kManifestUnreadableMessage};
  }
  // Neither source present gives the no-package sentence, kept apart from a malformed manifest.
  if (!package) return Failure{kNoPackageMessage};
  if (!is_https_url(package->url)) return Failure{kPackageNotHttpsMessage};
  // Only emptiness is checked here; the signature is decoded later, when a download starts.
  if (package->signature.empty()) return Failure{kManifestUnreadableMessage};

  manifest.package_url = std::move(package->url);
  manifest.signature = std::move(package->signature);
  manifest.raw = std::move(parsed);
  return manifest;
}

}  // namespace orvane
