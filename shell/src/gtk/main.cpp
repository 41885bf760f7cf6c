// orvane: the desktop application's executable.

#include <curl/curl.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "core/app_config.hpp"
#include "core/log.hpp"
#include "core/installation.hpp"
#include "core/random_token.hpp"
#include "core/release_updater.hpp"
#include "core/setup.hpp"
#include "core/supervisor.hpp"
#include "core/update_cli.hpp"
#include "gtk/compiled_update_settings.hpp"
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
          j->config = build_app_config(compiled_update_settings());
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
// the path of the installation folder found at start, not /proc/self/exe: after an update
// the folder holds the new version, and the running file is gone.
[[noreturn]] void restart_self(const std::optional<std::filesystem::path>& install_dir) {
  std::fflush(stderr);
  const std::string program = install_dir ? (*install_dir / "orvane").string() : "/proc/self/exe";
  char* argv[] = {const_cast<char*>("orvane"), nullptr};
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "%s restart failed: %s\n", kLogTag.data(),
               linux_backend::system_error_text(errno).c_str());
  std::fflush(stderr);
  ::_exit(1);
}

std::optional<std::filesystem::path> installation_folder() {
  auto dir = linux_backend::executable_dir();
  if (!dir) return std::nullopt;
  return dir.value();
}

// `orvane --check-update` and `orvane --install-update`: no window, no service.
int run_update_command_line(UpdateCommand command, const AppConfig& config,
                            const std::optional<std::filesystem::path>& install_dir) {
  auto data_root = linux_backend::user_data_root();
  if (!install_dir || !data_root) {
    std::cerr << "Impossible de localiser les dossiers de l'application." << std::endl;
    return 1;
  }
  remove_update_leftovers(*install_dir);
  const UpdateCommandContext context{config, *install_dir, data_root.value() / config.identifier / "updates"};
  return run_update_command(command, context, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::optional<AppConfig> built = build_config_on_own_thread();
  if (!built) return 101;
  const AppConfig& config = *built;
  // Found once: an update exchanges the folder under the running executable.
  const std::optional<std::filesystem::path> install_dir = installation_folder();

  if (const auto command = update_command_of(argc, argv); command != UpdateCommand::none) {
    return run_update_command_line(command, config, install_dir);
  }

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

  std::unique_ptr<Updater> updater;
  ReleaseUpdater* release_updater = nullptr;
  if (auto channel = update_channel_of(config); channel && install_dir) {
    auto release = std::make_unique<ReleaseUpdater>(*channel, config.version, *install_dir, log);
    release_updater = release.get();
    updater = std::move(release);
  } else {
    updater = std::make_unique<UnavailableUpdater>();
  }

  gtk_backend::DesktopApplication app(config, log, invocation_key, *updater);
  linux_backend::LinuxStartupPlatform platform;
  linux_backend::PosixChildProcessFacility processes;

  auto setup = run_setup(config, platform, processes, slot, log, desktop_secret);
  if (!setup) return 1;
  app.set_data_dir(setup.value().data_dir);
  if (release_updater) {
    release_updater->set_updates_dir(setup.value().data_dir / "updates");
    // What an interrupted installation left is removed off the start-up path.
    std::thread([dir = *install_dir] { remove_update_leftovers(dir); }).detach();
  }

  // The supervision task outlives nothing it needs: the process ends with _exit below while
  // it may still wait on the service's stream.
  std::thread([&app, &slot, &log, &config, secret = desktop_secret,
               events = setup.value().events] {
    SteadyClock clock;
    supervise(SupervisionContext{app, slot, log, clock, config.main_window, secret}, *events);
  }).detach();

  const int code = app.run();
  stop_service(slot, log);
  if (app.restart_requested()) restart_self(install_dir);
  std::fflush(stdout);
  std::fflush(stderr);
  // Skip static destructors: the supervision thread may still be running.
  ::_exit(code);
}
