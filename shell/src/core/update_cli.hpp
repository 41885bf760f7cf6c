#pragma once

#include <filesystem>
#include <ostream>

#include "core/app_config.hpp"
#include "core/release_client.hpp"

namespace orvane {

enum class UpdateCommand { none, check, install };

// `orvane --check-update` or `orvane --install-update`; anything else starts the window.
UpdateCommand update_command_of(int argc, const char* const* argv);

struct UpdateCommandContext {
  const AppConfig& config;
  std::filesystem::path install_dir;
  std::filesystem::path updates_dir;
  ReleaseLimits limits = {};
};

// Runs an update command without a window. check: prints the offer as JSON, or null.
// install: checks, downloads, verifies and installs, printing progress. Answers the exit
// code: 0 on success, else 1 after one French line on `err`.
int run_update_command(UpdateCommand command, const UpdateCommandContext& context, std::ostream& out,
                       std::ostream& err);

}  // namespace orvane
