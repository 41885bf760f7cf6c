#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/release_client.hpp"
#include "core/updater.hpp"

namespace orvane {

inline constexpr const char* kUnknownOfferMessage =
    "Cette mise à jour n'est plus proposée : recherchez à nouveau les mises à jour.";
inline constexpr const char* kUpdateBusyMessage = "Une mise à jour est déjà en cours.";
inline constexpr const char* kNotDownloadedMessage = "La mise à jour n'a pas encore été téléchargée.";

// The channel number of a bridge Channel the page passed (it arrives as {"__channel": n}).
std::optional<std::uint64_t> channel_of(const boost::json::value* argument);

// The updater of a build with a release channel. `updater.check` answers the offer with
// `rid`, the reference under which the shell keeps it; the other commands take that `rid`
// (and `onEvent`, a progress channel), so the page never hands over an address or a
// signature. One download or installation at a time; the work runs off the caller's thread.
class ReleaseUpdater final : public Updater {
 public:
  using Runner = std::function<void(std::function<void()>)>;

  ReleaseUpdater(UpdateChannel channel, std::string current_version, std::filesystem::path install_dir,
                 Log& log, ReleaseLimits limits = {}, Runner run = {});

  // The data folder's `updates` folder, known once the setup step has run.
  void set_updates_dir(std::filesystem::path updates_dir);

  void check(const Invocation& call, Responder respond) override;
  void download(const Invocation& call, Responder respond) override;
  void install(const Invocation& call, Responder respond) override;
  void download_and_install(const Invocation& call, Responder respond) override;

 private:
  struct State;
  void start(const Invocation& call, Responder respond, bool download, bool install);
  std::shared_ptr<State> state_;
  Runner run_;
};

}  // namespace orvane
