/*
 * Recognises the service's "PORT=" announcement in one output line and reads its number; only the
 * text after the exact prefix is trimmed.
 */
#include "core/port_line.hpp"

#include "core/utf8.hpp"

namespace orvane {

std::optional<std::uint16_t> parse_u16_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after every digit, so "70000" fails at its fifth digit and the 32-bit value never
    // wraps.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> parse_port_announcement(std::string_view line) {
  constexpr std::string_view kPrefix = "PORT=";
  if (line.size() < kPrefix.size() || line.substr(0, kPrefix.size()) != kPrefix) {
    return std::nullopt;
  }
  return parse_u16_decimal(trim_white_space(line.substr(kPrefix.size())));
}

}  // namespace orvane
