/*
 * Runs the GTK main loop and carries requests from the supervision thread onto it. The constructor
 * registers the bridge's command sets. run installs signal handlers and blocks in the loop, and
 * quit records the exit code and stops it. Restart, exit, error dialogs and window opening are
 * posted with post_to_main_thread; the blocking ones wait on a promise that the main thread
 * fulfils. mutex_ guards the exit code, the restart flag and loop_ended_.
 */
#include "gtk/desktop_application.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <cstdio>
#include <future>

#include "gtk/main_thread.hpp"
#include "gtk/native_dialogs.hpp"

namespace orvane::gtk_backend {

DesktopApplication::DesktopApplication(const AppConfig& config, Log& log, std::string invocation_key,
                                       Updater& updater)
    : config_(config), log_(log), invocation_key_(invocation_key),
      bridge_(std::move(invocation_key), config), loop_(g_main_loop_new(nullptr, FALSE)) {
  add_app_info_commands(bridge_, config_);
  add_updater_commands(bridge_, updater);
  add_desktop_commands(bridge_, *this, config_);
}

DesktopApplication::~DesktopApplication() { g_main_loop_unref(loop_); }

int DesktopApplication::run() {
  const auto on_signal = +[](gpointer data) -> gboolean {
    static_cast<DesktopApplication*>(data)->quit(0, false);
    // Stays installed, so a repeated signal calls quit again.
    return G_SOURCE_CONTINUE;
  };
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) g_unix_signal_add(sig, on_signal, this);

  g_main_loop_run(loop_);
  std::lock_guard lock(mutex_);
  // Set once the loop has stopped, so request_exit can tell that posted work would never run.
  loop_ended_ = true;
  return exit_code_;
}

bool DesktopApplication::restart_requested() const {
  std::lock_guard lock(mutex_);
  return restart_;
}

void DesktopApplication::quit(int code, bool restart) {
  {
    std::lock_guard lock(mutex_);
    exit_code_ = code;
    // A restart request sticks: a later plain quit does not clear it.
    restart_ = restart_ || restart;
  }
  g_main_loop_quit(loop_);
}

void DesktopApplication::request_restart() {
  post_to_main_thread([this] { quit(0, true); });
}

void DesktopApplication::request_exit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (loop_ended_) {
      // Nobody is left to deliver the request to.
      std::fflush(stderr);
      ::_exit(1);
    }
  }
  post_to_main_thread([this, code] { quit(code, false); });
}

void DesktopApplication::show_error_dialog(const std::string& title, const std::string& message) {
  // On the main thread the dialog runs directly. Posting and then waiting there would block the
  // loop that has to run the posted job.
  if (on_main_thread()) {
    run_message_box(title, message, MessageKind::error);
    return;
  }
  std::promise<void> closed;
  auto done = closed.get_future();
  // The by-reference captures stay valid because this thread waits on done until the close
  // callback fires.
  post_to_main_thread([&] {
    show_message_box(main_window(), title, message, MessageKind::error, [&] { closed.set_value(); });
  });
  done.wait();
}

std::optional<Failure> DesktopApplication::open_main_window(const MainWindowRequest& request) {
  std::promise<std::optional<Failure>> opened;
  auto result = opened.get_future();
  // The window is built on the main thread. The future is fulfilled from MainWindow::open's ready
  // callback, which may run after an asynchronous step; window_ is set to null on failure.
  post_to_main_thread([&] {
    const char* cache_root = g_get_user_cache_dir();
    MainWindowDeps deps{
        bridge_,
        log_,
        invocation_key_,
        data_dir_ / "webview",
        std::filesystem::path(cache_root ? cache_root : "/tmp") / config_.identifier,
        [this] { quit(0, false); },
    };
    MainWindow::open(request, std::move(deps), [&](MainWindow* window, std::optional<Failure> failure) {
      window_ = window;
      opened.set_value(std::move(failure));
    });
  });
  return result.get();
}

}  // namespace orvane::gtk_backend
