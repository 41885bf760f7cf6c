#pragma once
// A section's name and phase read from a request body, checked by the section rules.

#include "api/json_input.hpp"

#include <optional>
#include <string>

namespace orvane::api {

// The name (required, 1 to 200 characters) and the phase (a phase key, or none).
std::string readSectionName(const Fields& f);
std::optional<std::string> readSectionPhase(const Fields& f);

}  // namespace orvane::api
