/*
 * Assembles the shell's fixed configuration and refuses inconsistent settings. build_app_config
 * fills the product fields and the main window, grants that window the command set from
 * main_window_commands under its label, validates and stores the updater settings, then checks the
 * identifier. Any failure throws std::runtime_error, and no configuration is returned. grant_for
 * is the lookup the command bridge uses to find a window's grant.
 */
#include "core/app_config.hpp"

#include <stdexcept>

#include "core/minisign.hpp"
#include "core/release_manifest.hpp"

namespace orvane {

// A linear scan that returns the first grant with that label, so a later grant for the same window
// is never seen.
const CommandGrant* AppConfig::grant_for(std::string_view window) const {
  for (const auto& grant : grants) {
    if (grant.window == window) return &grant;
  }
  return nullptr;
}

bool is_valid_app_identifier(std::string_view identifier) {
  int labels = 0;
  std::size_t start = 0;
  // The `<=` lets the label after the final dot be read, so a trailing dot yields an empty label
  // and fails. Example: "a.b1.c-d" gives the labels a, b1 and c-d, three of them, so true; "a.b"
  // gives two, so false.
  while (start <= identifier.size()) {
    std::size_t dot = identifier.find('.', start);
    if (dot == std::string_view::npos) dot = identifier.size();
    const std::string_view label = identifier.substr(start, dot - start);
    if (label.empty() || label.front() < 'a' || label.front() > 'z') return false;
    for (const char c : label) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
      if (!ok) return false;
    }
    ++labels;
    start = dot + 1;
  }
  return labels == 3;
}

namespace {

void check_updater_settings(const UpdaterSettings& updater) {
  // Both being empty means there is no release channel, which is allowed. Anything else must be a
  // complete channel.
  if (updater.endpoints.empty() && updater.public_key.empty()) return;
  if (updater.endpoints.size() != 1 || updater.public_key.empty()) {
    throw std::runtime_error("the updater needs one manifest endpoint and one public key");
  }
  if (!is_https_url(updater.endpoints.front())) {
    throw std::runtime_error("the update endpoint is not an https address: " + updater.endpoints.front());
  }
  if (auto key = parse_encoded_public_key(updater.public_key); !key) {
    throw std::runtime_error("the update public key cannot be read: " + key.failure().text);
  }
}

}  // namespace

AppConfig build_app_config(UpdaterSettings updater) {
  AppConfig config;
  config.product_name = "Orvane";
  config.version = ORVANE_VERSION;  // the project version, set by CMake
  config.identifier = "ch.orvane.app";
  config.service_executable = "desktop-api";
  config.web_ui_folder = "web-dist";
  config.main_window = WindowSettings{
      .label = "main",
      .title = config.product_name,
      .width = 1280,
      .height = 800,
      .min_width = 800,
      .min_height = 600,
      .resizable = true,
      .visible = true,
  };
  // Keyed by the window's label, which is what grant_for later matches against.
  config.grants.push_back(CommandGrant{config.main_window.label, main_window_commands()});
  check_updater_settings(updater);
  config.updater = std::move(updater);

  // The identifier is the constant set above, so this fails only if that constant is changed to
  // something other than three valid labels.
  if (!is_valid_app_identifier(config.identifier)) {
    throw std::runtime_error("invalid application identifier: " + config.identifier);
  }
  return config;
}

}  // namespace orvane
