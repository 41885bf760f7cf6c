/*
 * Runs start-up in order: find the user data root, create the data and uploads folders, and find
 * the resources folder. It then resolves the service executable, sets its environment and spawns
 * it. A failing step goes through fail, which logs, shows the dialog and returns the system's
 * failure as run_setup's result. On success the process handle is put in the slot and the event
 * stream is returned.
 */
#include "core/setup.hpp"

namespace orvane {
namespace {

// Logs the fatal line, shows the start-up dialog and hands back the underlying failure.
Failure fail(StartupPlatform& platform, Log& log, const std::string& lead, const Failure& cause) {
  // The French lead, a blank line, then the system's own wording, e.g. "Impossible de créer le
  // dossier …\n\n<system text>".
  const std::string message = lead + "\n\n" + cause.text;
  log_fatal(log, message);
  platform.show_error_dialog(kStartupErrorTitle, message);
  // The cause is returned instead of the composed message, so callers get only the system text.
  return cause;
}

}  // namespace

Result<SetupOutcome> run_setup(const AppConfig& config, StartupPlatform& platform,
                               ChildProcessFacility& processes, ServiceSlot& slot, Log& log,
                               const std::string& desktop_secret) {
  auto root = platform.user_data_root();
  if (!root) {
    return fail(platform, log, "Impossible de déterminer le dossier de données de l'application.",
                root.failure());
  }
  // The application's folder is named by config.identifier under the per-user root.
  const std::filesystem::path data_dir = root.value() / config.identifier;
  const std::filesystem::path uploads_dir = data_dir / "uploads";

  // The data folder comes before its uploads subfolder, and the first failure stops setup.
  for (const auto& dir : {data_dir, uploads_dir}) {
    if (auto error = platform.create_dir_all(dir)) {
      return fail(platform, log, "Impossible de créer le dossier " + dir.string() + ".", *error);
    }
  }

  auto resources = platform.resource_dir();
  if (!resources) {
    return fail(platform, log, "Impossible de localiser les ressources de l'application.",
                resources.failure());
  }
  // Whether the folder exists is the service's concern: it is started with the path anyway.
  const std::filesystem::path web_ui_dir = resources.value() / config.web_ui_folder;

  auto command = processes.resolve_sidecar(config.service_executable);
  if (!command) {
    return fail(platform, log, "Impossible d'initialiser le processus local Orvane.",
                command.failure());
  }
  Command& service = command.value();
  // The service learns every path through its environment, all derived from the folders computed
  // above.
  service.set_env("DATA_DIR", data_dir.string());
  service.set_env("UPLOADS_DIR", uploads_dir.string());
  service.set_env("DIST_PATH", web_ui_dir.string());
  service.set_env("DISABLE_ENCRYPTION", "true");
  service.set_env("IS_DESKTOP", "true");
  service.set_env("NODE_ENV", "production");
  // The secret is handed over in the environment and is never written to the log here.
  service.set_env(kDesktopSecretVariable, desktop_secret);

  auto spawned = processes.spawn(service);
  if (!spawned) {
    return fail(platform, log, "Impossible de démarrer le processus local Orvane.",
                spawned.failure());
  }
  // The handle goes into the slot before returning, so stop_service can kill the service even
  // before supervision begins.
  slot.fill(std::move(spawned.value().handle));
  return SetupOutcome{data_dir, std::move(spawned.value().events)};
}

}  // namespace orvane
