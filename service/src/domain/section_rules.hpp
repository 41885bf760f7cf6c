#pragma once
// Sections: which phase keys they may carry, and the default sections of a TPI.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

// A phase key of either methodology; a section keeps its phase when the project switches.
bool isPhaseKey(std::string_view key);
// The French label of any of the eleven phase keys ("realisation" → "Réalisation"); another
// key is given back as it is.
std::string phaseLabel(std::string_view key);

// Checks a section's trimmed name (1 to 200 characters) and phase (a phase key, or none).
// Throw RuleError with the French sentence.
void checkSectionName(std::string_view name);
void checkSectionPhase(const std::optional<std::string>& phase);

struct SectionTemplate {
  std::string name;
  std::string phase;
};

// The default sections of a TPI with the phase each one belongs to under `methodology`
// ("iperka", anything else meaning HERMES).
std::vector<SectionTemplate> defaultSections(const std::string& methodology);

}  // namespace orvane::domain
