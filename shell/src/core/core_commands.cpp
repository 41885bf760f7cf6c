/*
 * Registers command-bridge handlers. The four updater commands pass the invocation and the
 * responder to the matching Updater method. The application-information commands answer with fixed
 * values.
 */
#include <boost/json/value.hpp>

#include "core/updater.hpp"

namespace orvane {

void add_updater_commands(CommandBridge& bridge, Updater& updater) {
  // The lambdas hold updater by reference, so it must outlive the bridge's handlers.
  bridge.add("updater.check", [&updater](const Invocation& call, Responder respond) {
    updater.check(call, std::move(respond));
  });
  bridge.add("updater.download", [&updater](const Invocation& call, Responder respond) {
    updater.download(call, std::move(respond));
  });
  bridge.add("updater.install", [&updater](const Invocation& call, Responder respond) {
    updater.install(call, std::move(respond));
  });
  bridge.add("updater.downloadAndInstall", [&updater](const Invocation& call, Responder respond) {
    updater.download_and_install(call, std::move(respond));
  });
}

void add_app_info_commands(CommandBridge& bridge, const AppConfig& config) {
  // Copies the string into the handler at registration, so each answer is the value config held at
  // that moment.
  const auto constant = [](std::string value) {
    return [value = std::move(value)](const Invocation&, Responder respond) {
      respond(BridgeAnswer::success(boost::json::value(value)));
    };
  };
  bridge.add("app.name", constant(config.product_name));
  bridge.add("app.version", constant(config.version));
  bridge.add("app.identifier", constant(config.identifier));
  // Always answers false.
  bridge.add("app.supportsMultipleWindows", [](const Invocation&, Responder respond) {
    respond(BridgeAnswer::success(false));
  });
}

}  // namespace orvane
