/*
 * Validates a feedback submission. checkFeedback takes its input by value, trims the texts, and
 * checks the type, each length limit and the page address form. It returns the cleaned copy, or
 * throws RuleError with a French message at the first fault. A blank page address or browser text
 * becomes none instead of failing. isWebAddress checks only for an http or https scheme, no spaces
 * or control bytes, and a host that is not empty and does not start with ":".
 */
#include "domain/feedback.hpp"

#include "domain/rule_error.hpp"
#include "domain/text.hpp"

#include <cctype>
#include <string_view>

namespace orvane::domain {

namespace {

std::string trimmed(std::string_view s) {
  // Only ASCII whitespace is removed; other space characters stay.
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::optional<std::string> trimmedOrNone(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  std::string t = trimmed(*s);
  if (t.empty()) return std::nullopt;
  return t;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool isWebAddress(std::string_view url) {
  size_t rest;
  if (startsWithNoCase(url, "https://")) rest = 8;
  else if (startsWithNoCase(url, "http://")) rest = 7;
  else return false;
  // Any space, control byte or DEL anywhere in the address refuses it.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  // The authority runs from after the scheme to the first "/", "?" or "#", or else to the end.
  size_t hostEnd = url.find_first_of("/?#", rest);
  std::string_view authority = url.substr(rest, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - rest);
  // A user part or a port alone is no host.
  auto at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

FeedbackInput checkFeedback(FeedbackInput in) {
  if (in.type != "bug" && in.type != "feature")
    throw RuleError("Le type de retour doit être « bug » ou « feature ».");
  // Trimming comes before the empty test, so a title of spaces alone is refused.
  in.title = trimmed(in.title);
  if (in.title.empty()) throw RuleError("Donne un titre court");
  if (characterCount(in.title) > kFeedbackTitleMax) throw RuleError("200 caractères max");
  in.description = trimmed(in.description);
  if (in.description.empty()) throw RuleError("Décris ton retour");
  if (characterCount(in.description) > kFeedbackDescriptionMax) throw RuleError("2000 caractères max");
  in.pageUrl = trimmedOrNone(in.pageUrl);
  // The length limit is tested before the address form, and a blank address was already turned
  // into none above.
  if (in.pageUrl) {
    if (characterCount(*in.pageUrl) > kFeedbackPageUrlMax)
      throw RuleError("L'adresse de la page dépasse 2048 caractères.");
    if (!isWebAddress(*in.pageUrl))
      throw RuleError("L'adresse de la page doit être une adresse http:// ou https://.");
  }
  in.userAgent = trimmedOrNone(in.userAgent);
  if (in.userAgent && characterCount(*in.userAgent) > kFeedbackUserAgentMax)
    throw RuleError("La description du navigateur dépasse 500 caractères.");
  return in;
}

}  // namespace orvane::domain
