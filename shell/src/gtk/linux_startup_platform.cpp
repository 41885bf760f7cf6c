/*
 * Implements StartupPlatform for Linux. Folder lookups are delegated to linux_paths, resources are
 * looked up next to the executable, and folders are created with std::filesystem. The error dialog
 * blocks in its own message box.
 */
#include "gtk/linux_startup_platform.hpp"

#include <cerrno>
#include <system_error>

#include "gtk/linux_paths.hpp"
#include "gtk/native_dialogs.hpp"

namespace orvane::linux_backend {

Result<std::filesystem::path> LinuxStartupPlatform::user_data_root() {
  return linux_backend::user_data_root();
}

Result<std::filesystem::path> LinuxStartupPlatform::resource_dir() { return executable_dir(); }

std::optional<Failure> LinuxStartupPlatform::create_dir_all(const std::filesystem::path& dir) {
  std::error_code ec;
  // Missing parents are created as well; an error from creating them ends the call.
  std::filesystem::create_directories(dir, ec);
  if (ec) return Failure{ec.message()};
  // An existing file of that name is not a folder we can use.
  if (!std::filesystem::is_directory(dir, ec)) return Failure{system_error_text(ENOTDIR)};
  return std::nullopt;
}

void LinuxStartupPlatform::show_error_dialog(const std::string& title, const std::string& message) {
  gtk_backend::run_message_box(title, message, gtk_backend::MessageKind::error);
}

}  // namespace orvane::linux_backend
