/*
 * Matches a link's target, and the start of its address, against a fixed list of schemes.
 */
#include "core/external_link.hpp"

#include <array>

namespace orvane {

bool opens_in_system_handler(std::string_view target, std::string_view href) {
  if (target != "_blank" || href.empty()) return false;
  constexpr std::array<std::string_view, 4> kSchemes{"http://", "https://", "mailto:", "tel:"};
  for (const auto scheme : kSchemes) {
    if (href.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

}  // namespace orvane
