/*
 * Validates an absolute http address piece by piece: the scheme prefix, then the host characters,
 * then an optional port through parse_u16_decimal, then every byte that follows.
 */
#include "core/http_url.hpp"

#include "core/port_line.hpp"

namespace orvane {
namespace {

bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '-';
}

}  // namespace

std::optional<std::string> check_http_url(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (url.substr(0, kScheme.size()) != kScheme) return "relative URL without a base";
  std::string_view rest = url.substr(kScheme.size());
  const std::size_t path_start = rest.find('/');
  const std::string_view authority = rest.substr(0, path_start);
  const std::size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return "empty host";
  for (const char c : host) {
    if (!is_host_char(c)) return "invalid domain character";
  }
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.front() == '+' || !parse_u16_decimal(port)) return "invalid port number";
  }
  for (const char c : rest.substr(authority.size())) {
    // Control bytes, space and DEL are refused, while bytes above 0x7F pass because the cast makes
    // them 0x80 or more.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return "invalid character in path";
  }
  return std::nullopt;
}

}  // namespace orvane
