#include "domain/section_rules.hpp"

#include "api/json_input.hpp"
#include "domain/project_settings.hpp"
#include "http/message.hpp"

#include <algorithm>

namespace orvane::domain {

bool isPhaseKey(std::string_view key) {
  for (const char* m : {"hermes", "iperka"}) {
    const auto& phases = methodologyPhases(m);
    if (std::find(phases.begin(), phases.end(), key) != phases.end()) return true;
  }
  return false;
}

std::string readSectionName(const api::Fields& f) {
  auto name = f.requiredText("name", "Le nom de la section est requis.");
  if (name.size() > 200) throw http::badRequest("Le nom de la section est trop long (200 caractères au plus).");
  return name;
}

std::optional<std::string> readSectionPhase(const api::Fields& f) {
  auto phase = f.optText("phase");
  if (phase && !isPhaseKey(*phase)) throw http::badRequest("Phase inconnue pour cette section.");
  return phase;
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
