/*
 * Reads a section's name and phase from body fields and passes each through its section rule
 * before returning it.
 */
#include "api/section_input.hpp"

#include "domain/section_rules.hpp"

namespace orvane::api {

std::string readSectionName(const Fields& f) {
  auto name = f.requiredText("name", "Le nom de la section est requis.");
  domain::checkSectionName(name);
  return name;
}

std::optional<std::string> readSectionPhase(const Fields& f) {
  auto phase = f.optText("phase");
  domain::checkSectionPhase(phase);
  return phase;
}

}  // namespace orvane::api
