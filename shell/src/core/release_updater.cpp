/*
 * Exposes check, download and install to the page as asynchronous bridge calls. Each call's work
 * goes through run_, a detached thread per call by default, and shares one State under its mutex:
 * the last few offers keyed by a random id the page passes back as rid, packages already
 * downloaded and verified for those ids, and a busy flag that lets one download or install run at
 * a time. Progress events go to a channel when the onEvent argument names one.
 */
#include "core/release_updater.hpp"

#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "core/installation.hpp"
#include "core/random_token.hpp"

namespace orvane {

namespace json = boost::json;

// Held through a shared_ptr so work still running on another thread keeps the client and tables
// alive.
struct ReleaseUpdater::State {
  State(UpdateChannel channel, std::string version, std::filesystem::path install, Log& log, ReleaseLimits limits)
      : client(std::move(channel), std::move(version), log, limits), install_dir(std::move(install)) {}

  ReleaseClient client;
  const std::filesystem::path install_dir;

  std::mutex mutex;
  std::filesystem::path updates_dir;
  // The latest offers by reference, oldest first; a few are kept so that a check running
  // beside a download does not forget the offer being downloaded.
  std::deque<std::pair<std::string, std::shared_ptr<const UpdateOffer>>> offers;
  // Holds only ids still in offers: dropping an offer drops its package too, and the file closes
  // once the last holder lets go.
  std::map<std::string, std::shared_ptr<VerifiedPackage>> downloaded;
  bool busy = false;

  // Linear search over at most kOffersKept entries; every caller holds mutex.
  std::shared_ptr<const UpdateOffer> offer(const std::string& rid) {
    for (const auto& [id, o] : offers) {
      if (id == rid) return o;
    }
    return nullptr;
  }
};

namespace {

constexpr std::size_t kOffersKept = 4;

// Builds {"event": name, "data": data}, leaving data out when null, as for Finished.
json::value event(const char* name, json::value data = nullptr) {
  json::object message{{"event", name}};
  if (!data.is_null()) message["data"] = std::move(data);
  return message;
}

}  // namespace

// Accepts the id as unsigned or as a non-negative signed integer; a missing, negative or
// non-integer id means no events are sent.
std::optional<std::uint64_t> channel_of(const json::value* argument) {
  if (!argument || !argument->is_object()) return std::nullopt;
  const auto* id = argument->get_object().if_contains("__channel");
  if (!id) return std::nullopt;
  if (id->is_uint64()) return id->get_uint64();
  if (id->is_int64() && id->get_int64() >= 0) return static_cast<std::uint64_t>(id->get_int64());
  return std::nullopt;
}

ReleaseUpdater::ReleaseUpdater(UpdateChannel channel, std::string current_version,
                               std::filesystem::path install_dir, Log& log, ReleaseLimits limits,
                               Runner run)
    : state_(std::make_shared<State>(std::move(channel), std::move(current_version), std::move(install_dir),
                                     log, limits)),
      run_(run ? std::move(run) : Runner([](std::function<void()> work) { std::thread(std::move(work)).detach(); })) {}

void ReleaseUpdater::set_updates_dir(std::filesystem::path updates_dir) {
  std::lock_guard lock(state_->mutex);
  state_->updates_dir = std::move(updates_dir);
}

void ReleaseUpdater::check(const Invocation&, Responder respond) {
  // Captures the shared state rather than this, so the work can outlive the updater.
  run_([state = state_, respond = std::move(respond)] {
    auto checked = state->client.check();
    if (!checked) return respond(BridgeAnswer::failure(checked.failure().text));
    if (!checked.value()) return respond(BridgeAnswer::success(nullptr));
    auto offer = std::make_shared<const UpdateOffer>(std::move(*checked.value()));
    json::object answer = offer_to_json(*offer);
    std::string rid;
    try {
      // 18 random bytes give a 24-character id.
      rid = random_token(18);
    } catch (const std::exception&) {
      // A token failure fails the check, and the offer is not stored.
      return respond(BridgeAnswer::failure("La recherche de mises à jour a échoué."));
    }
    answer["rid"] = rid;
    {
      std::lock_guard lock(state->mutex);
      state->offers.emplace_back(rid, offer);
      // With four kept, a fifth check drops the oldest offer and any package downloaded for it.
      while (state->offers.size() > kOffersKept) {
        state->downloaded.erase(state->offers.front().first);
        state->offers.pop_front();
      }
    }
    respond(BridgeAnswer::success(std::move(answer)));
  });
}

void ReleaseUpdater::download(const Invocation& call, Responder respond) {
  start(call, std::move(respond), true, false);
}

void ReleaseUpdater::install(const Invocation& call, Responder respond) {
  start(call, std::move(respond), false, true);
}

void ReleaseUpdater::download_and_install(const Invocation& call, Responder respond) {
  start(call, std::move(respond), true, true);
}

void ReleaseUpdater::start(const Invocation& call, Responder respond, bool download, bool install) {
  // Arguments are read before anything happens: a malformed call throws and is refused.
  const std::string rid(call.args.as_object().at("rid").as_string());
  const auto channel = channel_of(call.args.as_object().if_contains("onEvent"));
  ChannelSender send = call.send_to_channel;

  std::shared_ptr<const UpdateOffer> offer;
  std::shared_ptr<VerifiedPackage> package;
  std::filesystem::path updates_dir;
  {
    // Lookup, the busy test and marking busy happen under one lock, so two calls cannot both pass
    // the test.
    std::lock_guard lock(state_->mutex);
    offer = state_->offer(rid);
    if (!offer) return respond(BridgeAnswer::failure(kUnknownOfferMessage));
    if (state_->busy) return respond(BridgeAnswer::failure(kUpdateBusyMessage));
    // Install alone needs a package verified by an earlier download of the same rid.
    if (!download) {
      const auto found = state_->downloaded.find(rid);
      if (found == state_->downloaded.end()) return respond(BridgeAnswer::failure(kNotDownloadedMessage));
      package = found->second;
    }
    // Copied under the lock, so a later set_updates_dir does not move a download already under
    // way.
    updates_dir = state_->updates_dir;
    state_->busy = true;
  }

  run_([state = state_, rid, offer, package, updates_dir, channel, send, download, install,
        respond = std::move(respond)]() mutable {
    // Every way out of the work goes through finish, which clears busy before answering so the
    // page can start again at once.
    const auto finish = [&](BridgeAnswer answer) {
      {
        std::lock_guard lock(state->mutex);
        state->busy = false;
      }
      respond(std::move(answer));
    };
    // Refused before a single byte is downloaded.
    if (auto refusal = installation_refusal(state->install_dir)) {
      return finish(BridgeAnswer::failure(*refusal));
    }
    if (download) {
      const auto post = [&](json::value message) {
        // Events are dropped when the call named no channel.
        if (channel) send(*channel, std::move(message));
      };
      DownloadListener listener{
          [&](std::optional<std::uint64_t> length) {
            json::object data;
            if (length) data["contentLength"] = *length;
            post(event("Started", std::move(data)));
          },
          [&](std::uint64_t chunk) { post(event("Progress", json::object{{"chunkLength", chunk}})); },
          [&] { post(event("Finished")); },
      };
      auto downloaded = state->client.download(*offer, updates_dir, listener);
      if (!downloaded) return finish(BridgeAnswer::failure(downloaded.failure().text));
      package = std::make_shared<VerifiedPackage>(std::move(downloaded.value()));
      if (!install) {
        {
          std::lock_guard lock(state->mutex);
          // Stored only if no check pushed the offer out meanwhile; otherwise the package is
          // released, and its file closed, when this work ends.
          if (state->offer(rid)) state->downloaded[rid] = package;
        }
        return finish(BridgeAnswer::success(nullptr));
      }
    }
    // Reached after a fresh download or with a stored package; the stored one is dropped whether
    // install succeeds or not, so a failed install needs a new download.
    auto installed = state->client.install(*package, *offer, state->install_dir);
    {
      std::lock_guard lock(state->mutex);
      state->downloaded.erase(rid);
    }
    if (!installed) return finish(BridgeAnswer::failure(installed.failure().text));
    finish(BridgeAnswer::success(nullptr));
  });
}

}  // namespace orvane
