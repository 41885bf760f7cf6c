#pragma once
// Sections: which phase keys they may carry, and the default sections of a TPI.

#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

// A phase key of either methodology; a section keeps its phase when the project switches.
bool isPhaseKey(std::string_view key);

struct SectionTemplate {
  std::string name;
  std::string phase;
};

// The default sections of a TPI with the phase each one belongs to under `methodology`
// ("iperka", anything else meaning HERMES).
std::vector<SectionTemplate> defaultSections(const std::string& methodology);

}  // namespace orvane::domain
