#pragma once

#include <string_view>

namespace orvane {

// A click on a link with this target and (absolute) address is handed to the system's
// default handler instead of being followed in the window: target "_blank" and an address
// starting with "http://", "https://", "mailto:" or "tel:".
bool opens_in_system_handler(std::string_view target, std::string_view href);

}  // namespace orvane
