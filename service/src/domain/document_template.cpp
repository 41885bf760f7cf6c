/*
 * Picks a new document's starting sections by its type: only the exact text "rapport" gets the
 * report chapters with character guides, and any other text, unknown types included, gets one
 * "Contenu" section without limits.
 */
#include "domain/document_template.hpp"

namespace orvane::domain {

std::vector<TemplateSection> templateSections(std::string_view documentType) {
  if (documentType != "rapport") return {{"Contenu", std::nullopt, std::nullopt}};
  return {
      {"Résumé du TPI", 1000, 1500},
      {"Introduction", 800, 1200},
      {"Objectifs et planification initiale", 1500, 2200},
      {"Analyse", 2000, 3000},
      {"Conception", 2500, 3600},
      {"Réalisation", 3500, 5000},
      {"Tests", 2000, 3000},
      {"Conclusion et bilan", 1700, 2500},
      {"Glossaire", std::nullopt, std::nullopt},
      {"Sources et bibliographie", std::nullopt, std::nullopt},
      {"Annexes", std::nullopt, std::nullopt},
  };
}

}  // namespace orvane::domain
