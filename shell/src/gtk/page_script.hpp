#pragma once

#include <string>

namespace orvane::gtk_backend {

inline constexpr const char* kCommandHandler = "orvane";
inline constexpr const char* kLinkHandler = "orvaneLink";

// The script placed in every page of the main window before its own scripts: the command
// bridge object `window.__ORVANE__` (its presence tells the web UI it runs in the desktop
// application) and the hand-off of new-window links to the system. The invocation key stays
// inside the script's closure.
std::string page_script(const std::string& invocation_key, const std::string& origin);

}  // namespace orvane::gtk_backend
