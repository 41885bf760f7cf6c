#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

// Reads the service's port announcement from one decoded output line (before any trimming):
// the line must start with "PORT=" exactly; the rest, stripped of Unicode white space on both
// sides, must be an unsigned 16-bit decimal number (digits only, one optional leading '+').
// Anything else is not an announcement.
std::optional<std::uint16_t> parse_port_announcement(std::string_view line);

// The same number rules on their own.
std::optional<std::uint16_t> parse_u16_decimal(std::string_view text);

}  // namespace orvane
