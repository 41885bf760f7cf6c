#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Checks an absolute "http://host[:port]/path" address as the window will receive it;
// nullopt when it is well formed, else why not.
std::optional<std::string> check_http_url(std::string_view url);

}  // namespace orvane
