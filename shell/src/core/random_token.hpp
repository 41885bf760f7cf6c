#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// A fresh secret from the system's random source, base64url without padding (32 bytes give
// 43 characters). Throws std::runtime_error when no random source is available.
std::string random_token(std::size_t bytes = 32);

// Equality that takes the same time wherever the texts differ.
bool equal_in_constant_time(std::string_view a, std::string_view b);

}  // namespace orvane
