#include "domain/section_rules.hpp"

#include "domain/project_settings.hpp"
#include "domain/rule_error.hpp"

#include <algorithm>
#include <utility>

namespace orvane::domain {

bool isPhaseKey(std::string_view key) {
  for (const char* m : {"hermes", "iperka"}) {
    const auto& phases = methodologyPhases(m);
    if (std::find(phases.begin(), phases.end(), key) != phases.end()) return true;
  }
  return false;
}

std::string phaseLabel(std::string_view key) {
  static const std::pair<const char*, const char*> labels[] = {
      {"initialisation", "Initialisation"}, {"conception", "Conception"}, {"realisation", "Réalisation"},
      {"deploiement", "Déploiement"},       {"cloture", "Clôture"},       {"informer", "Informer"},
      {"planifier", "Planifier"},           {"decider", "Décider"},       {"realiser", "Réaliser"},
      {"controler", "Contrôler"},           {"evaluer", "Évaluer"}};
  for (const auto& [k, label] : labels)
    if (key == k) return label;
  return std::string(key);
}

void checkSectionName(std::string_view name) {
  if (name.empty()) throw RuleError("Le nom de la section est requis.");
  size_t characters = 0;
  for (unsigned char c : name)
    if ((c & 0xC0) != 0x80) ++characters;
  if (characters > 200) throw RuleError("Le nom de la section est trop long (200 caractères au plus).");
}

void checkSectionPhase(const std::optional<std::string>& phase) {
  if (phase && !isPhaseKey(*phase)) throw RuleError("Phase inconnue pour cette section.");
}

std::vector<SectionTemplate> defaultSections(const std::string& methodology) {
  if (methodology == "iperka") {
    // IPERKA's six steps in order: the design work is where variants are planned; deciding
    // between them stays with the conception too, so "decider" gets no section of its own.
    return {{"Analyse", "informer"},      {"Conception", "planifier"}, {"Réalisation", "realiser"},
            {"Tests", "controler"},       {"Documentation", "evaluer"}, {"Présentation", "evaluer"}};
  }
  // HERMES has no test phase: tests belong to the realisation. Deployment hands the product
  // over with its documentation; the closing phase ends with the presentation.
  return {{"Analyse", "initialisation"}, {"Conception", "conception"},     {"Réalisation", "realisation"},
          {"Tests", "realisation"},      {"Documentation", "deploiement"}, {"Présentation", "cloture"}};
}

}  // namespace orvane::domain
