#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct WindowSettings {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool visible = true;
};

// Where releases are announced and the key their packages must be signed with, fixed when
// the shell is built. Without both there is no release channel.
struct UpdaterSettings {
  std::vector<std::string> endpoints;  // one HTTPS address of the release manifest
  std::string public_key;              // base64 of a minisign public key file
  std::string extra_ca_pem;            // test builds only: certificates trusted besides the system's

  bool has_channel() const { return !endpoints.empty() && !public_key.empty(); }
};

// The commands the page shown in one window may call through the command bridge.
struct CommandGrant {
  std::string window;
  std::set<std::string, std::less<>> commands;

  bool allows(std::string_view command) const { return commands.find(command) != commands.end(); }
};

// Fixed at build time, read once at start, never changed while the application runs.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;          // names the per-user data folder
  std::string service_executable;  // shipped beside the shell
  std::string web_ui_folder;       // shipped beside the shell, served by the service
  WindowSettings main_window;
  UpdaterSettings updater;
  std::vector<CommandGrant> grants;

  // The grant of a window, or nullptr when the window has none.
  const CommandGrant* grant_for(std::string_view window) const;
};

// Builds and checks the configuration with the updater settings the shell was built with;
// throws std::runtime_error when it is inconsistent (half a release channel, an endpoint that
// is not HTTPS, a key that cannot be read).
AppConfig build_app_config(UpdaterSettings updater = {});

// Three dot-separated labels of lower-case letters, digits and hyphens, each starting with a
// letter (the identifier becomes a folder name, so nothing else is allowed).
bool is_valid_app_identifier(std::string_view identifier);

// The commands of the main window's grant.
std::set<std::string, std::less<>> main_window_commands();

}  // namespace orvane
