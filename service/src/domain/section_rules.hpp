#pragma once
// Sections: which phase keys they may carry, and the default sections of a TPI.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::api {
class Fields;
}

namespace orvane::domain {

// The section's name (required, at most 200 bytes) and phase (a phase key, or none) from a
// body. Throw http::HttpError(400) with a French sentence.
std::string readSectionName(const api::Fields& f);
std::optional<std::string> readSectionPhase(const api::Fields& f);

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
