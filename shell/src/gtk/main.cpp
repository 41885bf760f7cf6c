// orvane: the desktop application's executable.

#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <thread>

#include "core/app_config.hpp"
#include "core/log.hpp"
#include "core/random_token.hpp"
#include "core/setup.hpp"
#include "core/supervisor.hpp"
#include "gtk/desktop_application.hpp"
#include "gtk/linux_paths.hpp"
#include "gtk/linux_startup_platform.hpp"
#include "gtk/main_thread.hpp"
#include "gtk/posix_child_process.hpp"

namespace {

using namespace orvane;

constexpr std::size_t kConfigStack = 8u << 20;

// The configuration is built once, on its own thread with a large stack, before anything
// else; a failure there ends the process with code 101.
std::optional<AppConfig> build_config_on_own_thread() {
  struct Job {
    std::optional<AppConfig> config;
    std::string error;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigStack);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attributes,
      +[](void* data) -> void* {
        auto* j = static_cast<Job*>(data);
        try {
          j->config = build_app_config();
        } catch (const std::exception& e) {
          j->error = e.what();
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    std::fprintf(stderr, "%s could not start the configuration thread: %s\n", kLogTag.data(),
                 linux_backend::system_error_text(started).c_str());
    return std::nullopt;
  }
  pthread_join(thread, nullptr);
  if (!job.config) std::fprintf(stderr, "%s invalid configuration: %s\n", kLogTag.data(), job.error.c_str());
  return job.config;
}

// Starts the executable again in place of the current process (the service is stopped). By
// its path, not /proc/self/exe: after an update the path holds the new version.
[[noreturn]] void restart_self() {
  std::fflush(stderr);
  auto dir = linux_backend::executable_dir();
  const std::string program = dir ? (dir.value() / "orvane").string() : "/proc/self/exe";
  char* argv[] = {const_cast<char*>("orvane"), nullptr};
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "%s restart failed: %s\n", kLogTag.data(),
               linux_backend::system_error_text(errno).c_str());
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

int main() {
  const std::optional<AppConfig> built = build_config_on_own_thread();
  if (!built) return 101;
  const AppConfig& config = *built;

  gtk_backend::mark_main_thread();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s fatal: no graphical display is available\n", kLogTag.data());
    return 1;
  }
  g_set_prgname("orvane");
  g_set_application_name(config.product_name.c_str());

  StderrLog log;
  ServiceSlot slot;
  std::string desktop_secret;
  std::string invocation_key;
  try {
    desktop_secret = random_token();
    invocation_key = random_token();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s fatal: %s\n", kLogTag.data(), e.what());
    return 1;
  }

  gtk_backend::DesktopApplication app(config, log, invocation_key);
  linux_backend::LinuxStartupPlatform platform;
  linux_backend::PosixChildProcessFacility processes;

  auto setup = run_setup(config, platform, processes, slot, log, desktop_secret);
  if (!setup) return 1;
  app.set_data_dir(setup.value().data_dir);

  // The supervision task outlives nothing it needs: the process ends with _exit below while
  // it may still wait on the service's stream.
  std::thread([&app, &slot, &log, &config, secret = desktop_secret,
               events = setup.value().events] {
    SteadyClock clock;
    supervise(SupervisionContext{app, slot, log, clock, config.main_window, secret}, *events);
  }).detach();

  const int code = app.run();
  stop_service(slot, log);
  if (app.restart_requested()) restart_self();
  std::fflush(stdout);
  std::fflush(stderr);
  // Skip static destructors: the supervision thread may still be running.
  ::_exit(code);
}
