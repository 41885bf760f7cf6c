#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/app_config.hpp"
#include "core/app_host.hpp"
#include "core/child_process.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "core/service_slot.hpp"

namespace orvane {

inline constexpr const char* kStartupErrorTitle = "Orvane — erreur au démarrage";
inline constexpr const char* kDesktopSecretVariable = "ORVANE_DESKTOP_SECRET";

struct SetupOutcome {
  std::filesystem::path data_dir;
  std::shared_ptr<ServiceEventStream> events;
};

// The one-time start-up step: data folders, service environment, launch. On success the
// service runs, its handle is in `slot` and its events are returned for the supervision
// task. On failure it has logged the fatal line and the user has closed the dialog.
Result<SetupOutcome> run_setup(const AppConfig& config, StartupPlatform& platform,
                               ChildProcessFacility& processes, ServiceSlot& slot, Log& log,
                               const std::string& desktop_secret);

}  // namespace orvane
