#pragma once

#include <glib.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <mutex>

#include "core/app_config.hpp"
#include "core/app_host.hpp"
#include "core/command_bridge.hpp"
#include "core/log.hpp"
#include "core/updater.hpp"
#include "gtk/main_window.hpp"

namespace orvane::gtk_backend {

// The running application on GTK: the main loop, the one window, dialogs shown on behalf of
// the supervision task, and the command bridge with its commands.
class DesktopApplication final : public AppHost {
 public:
  // `updater` serves the page's updater commands and must outlive the application.
  DesktopApplication(const AppConfig& config, Log& log, std::string invocation_key, Updater& updater);
  ~DesktopApplication() override;

  void set_data_dir(std::filesystem::path data_dir) { data_dir_ = std::move(data_dir); }

  // Runs the main loop until the window is closed or an exit is requested; returns the exit
  // code. SIGINT, SIGTERM and SIGHUP end the loop like closing the window.
  int run();
  bool restart_requested() const;
  void request_restart();

  // Main thread only; null until the window exists.
  GtkWindow* main_window() const { return window_ ? window_->window() : nullptr; }

  // AppHost: called from the supervision task's thread.
  void show_error_dialog(const std::string& title, const std::string& message) override;
  std::optional<Failure> open_main_window(const MainWindowRequest& request) override;
  void request_exit(int code) override;

 private:
  void quit(int code, bool restart);

  const AppConfig& config_;
  Log& log_;
  std::string invocation_key_;
  std::filesystem::path data_dir_;
  CommandBridge bridge_;
  GMainLoop* loop_;
  MainWindow* window_ = nullptr;

  mutable std::mutex mutex_;
  bool loop_ended_ = false;
  int exit_code_ = 0;
  bool restart_ = false;
};

// Dialogs, window, process and application commands of the bridge that need GTK.
void add_desktop_commands(CommandBridge& bridge, DesktopApplication& app, const AppConfig& config);

}  // namespace orvane::gtk_backend
