#include "core/app_config.hpp"

#include <stdexcept>

namespace orvane {

const CommandGrant* AppConfig::grant_for(std::string_view window) const {
  for (const auto& grant : grants) {
    if (grant.window == window) return &grant;
  }
  return nullptr;
}

bool is_valid_app_identifier(std::string_view identifier) {
  int labels = 0;
  std::size_t start = 0;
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

AppConfig build_app_config() {
  AppConfig config;
  config.product_name = "Orvane";
  config.version = "3.2.2";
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
  config.grants.push_back(CommandGrant{config.main_window.label, main_window_commands()});

  if (!is_valid_app_identifier(config.identifier)) {
    throw std::runtime_error("invalid application identifier: " + config.identifier);
  }
  return config;
}

}  // namespace orvane
