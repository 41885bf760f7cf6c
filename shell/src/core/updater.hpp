#pragma once

#include <boost/json/value.hpp>

#include "core/app_config.hpp"
#include "core/command_bridge.hpp"

namespace orvane {

inline constexpr const char* kUpdatesUnavailableMessage =
    "Les mises à jour ne sont pas disponibles dans cette version.";

// The signed self-updater as the page drives it. `check` answers the offer (an object) or
// null; the download operations take the offer and report progress on the page's channel.
class Updater {
 public:
  virtual ~Updater() = default;
  virtual void check(const Invocation& call, Responder respond) = 0;
  virtual void download(const Invocation& call, Responder respond) = 0;
  virtual void install(const Invocation& call, Responder respond) = 0;
  virtual void download_and_install(const Invocation& call, Responder respond) = 0;
};

// The updater of a build that has no release channel: there is never an offer, and
// downloading or installing fails clearly.
class UnavailableUpdater final : public Updater {
 public:
  void check(const Invocation&, Responder respond) override { respond(BridgeAnswer::success(nullptr)); }
  void download(const Invocation&, Responder respond) override { refuse(respond); }
  void install(const Invocation&, Responder respond) override { refuse(respond); }
  void download_and_install(const Invocation&, Responder respond) override { refuse(respond); }

 private:
  static void refuse(const Responder& respond) {
    respond(BridgeAnswer::failure(kUpdatesUnavailableMessage));
  }
};

// The updater's commands, routed to `updater`, which must outlive the bridge.
void add_updater_commands(CommandBridge& bridge, Updater& updater);

// Name, version and identifier of the application.
void add_app_info_commands(CommandBridge& bridge, const AppConfig& config);

}  // namespace orvane
