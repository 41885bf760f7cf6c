#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <boost/json/value.hpp>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/app_host.hpp"
#include "core/command_bridge.hpp"
#include "core/log.hpp"

namespace orvane::gtk_backend {

struct MainWindowDeps {
  const CommandBridge& bridge;
  Log& log;
  std::string invocation_key;
  std::filesystem::path web_data_dir;   // local storage and the like, kept between starts
  std::filesystem::path web_cache_dir;
  std::function<void()> destroyed;      // the user closed the window
};

// The application's one window: a web view on the service's address, with the session
// cookie set before the first load, the page script injected, the bridge answered, and
// the page's alert and confirm shown as native dialogs. Lives on the main thread.
class MainWindow {
 public:
  // Builds the window; `ready` runs once the cookie is in place and the page is loading, or
  // with the failure (the window is then gone). Main thread only.
  static void open(const MainWindowRequest& request, MainWindowDeps deps,
                   std::function<void(MainWindow*, std::optional<Failure>)> ready);

  GtkWindow* window() const { return window_; }
  const std::string& label() const { return label_; }
  void send_to_channel(std::uint64_t channel, const boost::json::value& message);

 private:
  MainWindow(const MainWindowRequest& request, MainWindowDeps deps);
  bool page_belongs_to_service() const;

  static gboolean on_command(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
  static gboolean on_link(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static void on_destroy(GtkWidget*, gpointer);

  MainWindowDeps deps_;
  std::string label_;
  std::string origin_;  // "http://127.0.0.1:<port>"
  std::string url_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace orvane::gtk_backend
