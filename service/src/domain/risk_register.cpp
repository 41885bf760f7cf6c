/*
 * Implements the risk register's rules declared in its header. It rates a severity and likelihood
 * pair through a fixed matrix, writes and parses "R-n" numbers, and counts UTF-8 characters. It
 * builds the key that category names are compared by, and checks a request's fields before copying
 * them onto a Risk. Every refusal is a RuleError carrying the user's French sentence, and only a
 * mismatch in checkRiskOrder is flagged as a conflict.
 */
#include "domain/risk_register.hpp"

#include "domain/rule_error.hpp"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace orvane::domain {

namespace {

// These limits are in characters as counted by characterCount, not in bytes.
constexpr size_t kMaxTitle = 200;
constexpr size_t kMaxCategory = 100;
constexpr size_t kMaxText = 20000;

// Returns the position of value in a scale of C strings, or -1 when it is not there. Comparison is
// exact, so "possible" gives -1 while "Possible" gives 1.
int indexIn(std::string_view value, const auto& scale) {
  for (size_t i = 0; i < scale.size(); ++i)
    if (value == scale[i]) return static_cast<int>(i);
  return -1;
}

// Rows: likelihood from "Improbable"; columns: severity from "Acceptable".
constexpr RiskLevel kMatrix[3][4] = {
    {RiskLevel::Low, RiskLevel::Medium, RiskLevel::Medium, RiskLevel::High},
    {RiskLevel::Low, RiskLevel::Medium, RiskLevel::High, RiskLevel::Extreme},
    {RiskLevel::Medium, RiskLevel::High, RiskLevel::High, RiskLevel::Extreme},
};

const std::string kSeverityChoices = "« Acceptable », « Tolérable », « Indésirable » ou « Intolérable »";
const std::string kLikelihoodChoices = "« Improbable », « Possible » ou « Probable »";

// Shared by the five choice fields. An absent value is refused only when creating and otherwise
// leaves target untouched. A present value must have passed the caller's valid test, which is
// computed before the call.
void setChoice(std::string& target, const std::optional<std::string>& value, bool creating, bool valid,
               const std::string& message) {
  if (!value) {
    if (creating) throw RuleError(message);
    return;
  }
  if (!valid) throw RuleError(message);
  target = *value;
}

// An absent value leaves target as it is, and an empty one clears it to none, so a blank key
// erases the text. A text over 20 000 characters is refused before target changes.
void setOptionalText(std::optional<std::string>& target, const std::optional<std::string>& value,
                     const char* tooLong) {
  if (!value) return;
  if (characterCount(*value) > kMaxText) throw RuleError(tooLong);
  target = value->empty() ? std::nullopt : std::optional<std::string>(*value);
}

}  // namespace

// Example: « Indésirable » is column 2 and « Possible » is row 1, giving kMatrix[1][2] = High. A
// value outside either scale yields Low rather than an error.
RiskLevel riskLevel(std::string_view severity, std::string_view likelihood) {
  int s = indexIn(severity, kRiskSeverities), l = indexIn(likelihood, kRiskLikelihoods);
  if (s < 0 || l < 0) return RiskLevel::Low;
  return kMatrix[l][s];
}

const char* riskLevelKey(RiskLevel level) {
  switch (level) {
    case RiskLevel::Medium: return "MEDIUM";
    case RiskLevel::High: return "HIGH";
    case RiskLevel::Extreme: return "EXTREME";
    default: return "LOW";
  }
}

const char* riskLevelLabel(RiskLevel level) {
  switch (level) {
    case RiskLevel::Medium: return "Moyen";
    case RiskLevel::High: return "Élevé";
    case RiskLevel::Extreme: return "Critique";
    default: return "Bas";
  }
}

char riskLevelLetter(RiskLevel level) {
  switch (level) {
    case RiskLevel::Medium: return 'M';
    case RiskLevel::High: return 'H';
    case RiskLevel::Extreme: return 'E';
    default: return 'L';
  }
}

std::string riskNumberText(int64_t number) { return "R-" + std::to_string(number); }

std::optional<int64_t> parseRiskNumber(std::string_view text) {
  // Accepts "R-" followed by 1 to 10 digits with no leading zero. "R-7" gives 7, while "R-07" and
  // "R-0" give none. The size bound keeps any number well inside int64, and a size of at least 3
  // guarantees digits is not empty.
  if (text.size() < 3 || text.size() > 12 || text.substr(0, 2) != "R-") return std::nullopt;
  std::string_view digits = text.substr(2);
  if (digits.front() == '0') return std::nullopt;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars accepts a leading minus, so "R--5" parses to -5 and is refused by n <= 0. Trailing
  // non-digits fail the end check.
  if (ec != std::errc() || end != digits.data() + digits.size() || n <= 0) return std::nullopt;
  return n;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "Élevé" is 7
// bytes and counts 5.
size_t characterCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void checkRiskCategoryName(const std::string& name) {
  if (name.empty()) throw RuleError("Le nom de la catégorie est requis.");
  if (characterCount(name) > kMaxCategory)
    throw RuleError("Le nom de la catégorie est trop long (100 caractères au plus).");
}

// NFC comes first, so an é stored precomposed or as e plus a combining accent gives the same key.
// Case folding follows, so "SÉCURITÉ" and "sécurité" match.
std::string categoryNameKey(std::string_view name) {
  gchar* normal = g_utf8_normalize(name.data(), static_cast<gssize>(name.size()), G_NORMALIZE_NFC);
  if (!normal) return std::string(name);  // not UTF-8: compared as it is
  gchar* folded = g_utf8_casefold(normal, -1);
  std::string key(folded);
  g_free(folded);
  // Both buffers were allocated by GLib and are released with g_free once key holds its own copy.
  g_free(normal);
  return key;
}

// Fields are checked and copied one after another, so a RuleError leaves the fields handled before
// it already changed on r.
void applyRiskInput(Risk& r, const RiskInput& in, bool creating) {
  if (in.title || creating) {
    if (!in.title || in.title->empty()) throw RuleError("Le titre du risque est requis.");
    if (characterCount(*in.title) > kMaxTitle) throw RuleError("Le titre du risque est trop long (200 caractères au plus).");
    r.title = *in.title;
  }
  if (in.category || creating) {
    // Only non-emptiness is checked here; the category's length and existence are not.
    if (!in.category || in.category->empty()) throw RuleError("La catégorie du risque est requise.");
    r.category = *in.category;
  }
  setOptionalText(r.description, in.description, "La description est trop longue (20 000 caractères au plus).");
  setOptionalText(r.mitigationStrategy, in.mitigationStrategy,
                  "La stratégie d'atténuation est trop longue (20 000 caractères au plus).");
  auto severity = [](const std::optional<std::string>& v) { return v && indexIn(*v, kRiskSeverities) >= 0; };
  auto likelihood = [](const std::optional<std::string>& v) { return v && indexIn(*v, kRiskLikelihoods) >= 0; };
  setChoice(r.beforeSeverity, in.beforeSeverity, creating, severity(in.beforeSeverity),
            "La gravité avant atténuation doit être " + kSeverityChoices + ".");
  setChoice(r.beforeLikelihood, in.beforeLikelihood, creating, likelihood(in.beforeLikelihood),
            "La probabilité avant atténuation doit être " + kLikelihoodChoices + ".");
  setChoice(r.afterSeverity, in.afterSeverity, creating, severity(in.afterSeverity),
            "La gravité après atténuation doit être " + kSeverityChoices + ".");
  setChoice(r.afterLikelihood, in.afterLikelihood, creating, likelihood(in.afterLikelihood),
            "La probabilité après atténuation doit être " + kLikelihoodChoices + ".");
  setChoice(r.canContinue, in.canContinue, creating,
            in.canContinue && (*in.canContinue == "Oui" || *in.canContinue == "Non"),
            "« Continuer? » doit être « Oui » ou « Non ».");
}

// Duplicates are checked first, so [1, 1] is a plain refusal even when it would also differ from
// current.
void checkRiskOrder(const std::vector<int64_t>& current, const std::vector<int64_t>& ordered) {
  std::unordered_set<int64_t> seen;
  for (int64_t id : ordered)
    if (!seen.insert(id).second) throw RuleError("La liste « orderedIds » nomme un risque plus d'une fois.");
  std::vector<int64_t> a = current, b = ordered;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  // The sorted copies compare as multisets: current {3, 1, 2} against ordered {2, 3} differ, and
  // that error is flagged as a conflict.
  if (a != b) throw RuleError("La liste des risques a changé. Rechargez la page.", true);
}

}  // namespace orvane::domain
