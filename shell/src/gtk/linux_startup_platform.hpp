#pragma once

#include "core/app_host.hpp"

namespace orvane::linux_backend {

// Folders of a Linux desktop, and the start-up error dialog (shown before the main loop
// runs, on the main thread).
class LinuxStartupPlatform final : public StartupPlatform {
 public:
  Result<std::filesystem::path> user_data_root() override;
  Result<std::filesystem::path> resource_dir() override;
  std::optional<Failure> create_dir_all(const std::filesystem::path& dir) override;
  void show_error_dialog(const std::string& title, const std::string& message) override;
};

}  // namespace orvane::linux_backend
