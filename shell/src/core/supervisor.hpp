#pragma once

#include <chrono>
#include <string>

#include "core/app_config.hpp"
#include "core/app_host.hpp"
#include "core/log.hpp"
#include "core/service_events.hpp"
#include "core/service_slot.hpp"

namespace orvane {

inline constexpr std::chrono::seconds kStartupWait{5};
inline constexpr const char* kDesktopCookieName = "orvane_desktop";

inline constexpr const char* kStartupFailureTitle = "Orvane — erreur de démarrage";
inline constexpr const char* kStartupFailureMessage =
    "Impossible de démarrer le service Orvane.\n\n"
    "Le processus local n'a pas répondu dans les temps.\n"
    "Vérifiez que le fichier desktop-api est présent dans le bundle et réessayez.";
inline constexpr const char* kInvalidUrlTitle = "Orvane — URL invalide";
inline constexpr const char* kWindowFailureTitle = "Orvane — erreur d'affichage";
inline constexpr const char* kServiceStoppedTitle = "Orvane — service arrêté";
inline constexpr const char* kServiceStoppedMessage =
    "Le processus local Orvane s'est arrêté de manière inattendue.\n\n"
    "L'application va se fermer. Relancez-la pour reprendre votre travail.";

struct SupervisionContext {
  AppHost& host;
  ServiceSlot& slot;
  Log& log;
  const Clock& clock;
  WindowSettings window;
  std::string desktop_secret;  // placed as the session cookie, never logged
};

// Waits for the service's port, opens the main window on it, then relays the service's
// output and closes the application if the service dies. Returns when there is nothing left
// to watch.
void supervise(SupervisionContext context, ServiceEventStream& events);

// Logs the fatal line, stops the service, shows the dialog, then asks for exit code 1.
void fatal_error(AppHost& host, ServiceSlot& slot, Log& log, const std::string& title,
                 const std::string& message);

// "[sidecar stdout] <text>": the line decoded leniently, trailing white space removed.
std::string relay_line(std::string_view prefix, std::string_view bytes);

}  // namespace orvane
