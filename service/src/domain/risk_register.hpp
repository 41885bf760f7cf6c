#pragma once
// The risk register's fixed rules: the rating scales, the level matrix, the risk numbers, the
// default categories, category names, the checks of a risk's fields and of a new order.
// No I/O; refusals are RuleErrors with the sentence the user sees.

#include "domain/documentation_records.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

inline constexpr std::array<const char*, 4> kRiskSeverities{"Acceptable", "Tolérable", "Indésirable", "Intolérable"};
inline constexpr std::array<const char*, 3> kRiskLikelihoods{"Improbable", "Possible", "Probable"};
// The categories a project starts with, in their display order.
inline constexpr std::array<const char*, 7> kDefaultRiskCategories{
    "Fonctionnel", "Technique", "Sécurité", "Organisationnel", "Qualité", "Conformité/LPD", "Projet"};

enum class RiskLevel { Low, Medium, High, Extreme };

// The fixed matrix, likelihood × severity; a pair outside the scales gives Low.
RiskLevel riskLevel(std::string_view severity, std::string_view likelihood);
const char* riskLevelKey(RiskLevel level);    // "LOW", "MEDIUM", "HIGH", "EXTREME"
const char* riskLevelLabel(RiskLevel level);  // "Bas", "Moyen", "Élevé", "Critique"
char riskLevelLetter(RiskLevel level);        // L, M, H, E

// "R-7", the number as the register shows it.
std::string riskNumberText(int64_t number);
// 7 from "R-7"; none for anything else.
std::optional<int64_t> parseRiskNumber(std::string_view text);

// Length in characters, not bytes.
size_t characterCount(std::string_view utf8);

// A category name as stored: trimmed by the caller, 1 to 100 characters.
void checkRiskCategoryName(const std::string& name);
// The form two names are compared in: they name the same category when they differ only by
// case (or by how an accented letter is encoded).
std::string categoryNameKey(std::string_view name);

// The risk fields a request may send. An absent key leaves the record's value; a key sent
// null or blank holds the empty text. Texts are trimmed by the reader.
struct RiskInput {
  std::optional<std::string> title, category, description, mitigationStrategy;
  std::optional<std::string> beforeSeverity, beforeLikelihood, afterSeverity, afterLikelihood, canContinue;
};

// Copies the keys present onto `risk` and checks them: title required (at most 200
// characters), category present (its existence is the caller's check), ratings and "Oui"/"Non"
// exactly as the scales, other texts optional (empty → none). Creating requires every key but
// the two free texts.
void applyRiskInput(Risk& risk, const RiskInput& input, bool creating);

// A new order of the whole register: `ordered` must hold distinct ids (400), exactly those of
// `current` (409: the list changed since it was read).
void checkRiskOrder(const std::vector<int64_t>& current, const std::vector<int64_t>& ordered);

}  // namespace orvane::domain
