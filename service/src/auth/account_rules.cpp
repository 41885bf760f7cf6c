/*
 * Pure checks and transforms on visitor input: normalizing and validating addresses, validating
 * names, accepting only same-site paths, and percent-encoding query values. The helpers work byte
 * by byte, casting to unsigned char as the ctype functions require for bytes above 0x7F.
 */
#include "auth/account_rules.hpp"

#include "auth/passwords.hpp"

#include <cctype>

namespace orvane::auth {

namespace {

bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The dot is accepted here; its placement (not first, not last, never doubled) is checked by
// isValidEmail.
bool isLocalPartChar(char c) {
  if (isAsciiAlnum(c)) return true;
  static constexpr std::string_view allowed = "!#$%&'*+-/=?^_`{|}~.";
  return allowed.find(c) != std::string_view::npos;
}

bool isDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > 253) return false;
  size_t labels = 0;
  std::string_view last;
  // Walks the domain one label at a time: find the next dot, check the label, then drop it and its
  // dot. "mail.example.ch" gives mail, example, ch; a trailing dot leaves an empty last label,
  // which fails.
  while (true) {
    auto dot = domain.find('.');
    std::string_view label = domain.substr(0, dot);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!isAsciiAlnum(c) && c != '-') return false;
    ++labels;
    last = label;
    if (dot == std::string_view::npos) break;
    domain.remove_prefix(dot + 1);
  }
  // At least "example.ch"; the top-level label has at least two letters.
  if (labels < 2 || last.size() < 2) return false;
  for (char c : last)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string normalizeEmail(std::string_view email) {
  std::string out(trimmed(email));
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isValidEmail(std::string_view email) {
  if (email.size() < 6 || email.size() > 254) return false;
  auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) return false;
  std::string_view local = email.substr(0, at);
  if (local.size() > 64 || local.front() == '.' || local.back() == '.' ||
      local.find("..") != std::string_view::npos)
    return false;
  for (char c : local)
    if (!isLocalPartChar(c)) return false;
  return isDomain(email.substr(at + 1));
}

bool isValidName(std::string_view name) {
  name = trimmed(name);
  // Counts characters, not bytes: "Zoë" takes four bytes but counts as three. Only control bytes
  // are refused below, so UTF-8 names pass.
  size_t count = characterCount(name);
  if (count < 2 || count > 100) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::optional<std::string> localPath(std::string_view candidate) {
  if (candidate.empty() || candidate.size() > 2048 || candidate.front() != '/') return std::nullopt;
  if (candidate.size() > 1 && (candidate[1] == '/' || candidate[1] == '\\')) return std::nullopt;
  // Bytes up to 0x20 cover space and controls; bytes from 0x7F cover DEL and all non-ASCII.
  for (unsigned char c : candidate)
    if (c <= 0x20 || c >= 0x7F || c == '\\') return std::nullopt;
  return std::string(candidate);
}

std::string localPathOr(const std::optional<std::string>& candidate, const std::string& fallback) {
  if (candidate)
    if (auto path = localPath(*candidate)) return *path;
  return fallback;
}

std::string encodeQueryValue(std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (isAsciiAlnum(static_cast<char>(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble first, uppercase hex: a space gives "%20", and "é" in UTF-8 gives "%C3%A9".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace orvane::auth
