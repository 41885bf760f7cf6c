#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/app_config.hpp"
#include "core/result.hpp"

namespace orvane {

// A cookie the window must hold for the page's address before it loads it.
struct SessionCookie {
  std::string name;
  std::string value;
  std::string host;
};

struct MainWindowRequest {
  WindowSettings settings;
  std::string url;
  SessionCookie cookie;
};

// What the start-up code needs from the platform's folders and dialogs.
class StartupPlatform {
 public:
  virtual ~StartupPlatform() = default;
  // The user's per-user application-data folder (roaming on systems that have the notion).
  virtual Result<std::filesystem::path> user_data_root() = 0;
  // The folder that holds the shell's executable.
  virtual Result<std::filesystem::path> resource_dir() = 0;
  // Creates the folder and any missing parents; an existing folder is fine.
  virtual std::optional<Failure> create_dir_all(const std::filesystem::path& dir) = 0;
  // Error icon, one OK button; returns once the user has closed it.
  virtual void show_error_dialog(const std::string& title, const std::string& message) = 0;
};

// What the supervision task needs from the running application. Every call may come from a
// worker thread; the implementation carries GTK-side work out on the main thread and waits.
class AppHost {
 public:
  virtual ~AppHost() = default;
  // Error icon, one OK button; returns once the user has closed it.
  virtual void show_error_dialog(const std::string& title, const std::string& message) = 0;
  // Creates the window, places the cookie and loads the address; nullopt on success.
  virtual std::optional<Failure> open_main_window(const MainWindowRequest& request) = 0;
  // Ends the event loop with this exit code (or the process at once if the loop is gone).
  virtual void request_exit(int code) = 0;
};

}  // namespace orvane
