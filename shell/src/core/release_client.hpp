#pragma once

#include <boost/json/value.hpp>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/app_config.hpp"
#include "core/https_client.hpp"
#include "core/log.hpp"
#include "core/minisign.hpp"
#include "core/release_manifest.hpp"
#include "core/result.hpp"

namespace orvane {

inline constexpr const char* kSignatureInvalidMessage =
    "Signature du paquet invalide : la mise à jour n'a pas été installée.";

// A release newer than the running one.
struct UpdateOffer {
  ReleaseManifest manifest;
  std::string current_version;
};

// {version, body, date, currentVersion, rawJson}: what the page and the command line show.
boost::json::object offer_to_json(const UpdateOffer& offer);

// The release channel a build is configured with.
struct UpdateChannel {
  std::string endpoint;
  MinisignPublicKey key;
  std::string extra_ca_pem;
};

// The channel of a configuration, or nothing when the build has none. The configuration was
// checked when it was built, so a present channel always has a readable key.
std::optional<UpdateChannel> update_channel_of(const AppConfig& config);

struct ReleaseLimits {
  HttpsLimits manifest{1u << 20, std::chrono::seconds(30), std::chrono::seconds(30), std::chrono::seconds(30)};
  HttpsLimits package{512ull << 20, std::chrono::seconds(0), std::chrono::seconds(60), std::chrono::seconds(30)};
};

// What a download reports, in the order Started, Progress..., Finished. Progress reports
// are gathered to about ten a second.
struct DownloadListener {
  std::function<void(std::optional<std::uint64_t> content_length)> started = [](auto) {};
  std::function<void(std::uint64_t chunk_length)> progress = [](auto) {};
  std::function<void()> finished = [] {};
};

// A downloaded package whose signature was found valid: an open, nameless file.
class VerifiedPackage {
 public:
  explicit VerifiedPackage(int fd) : fd_(fd) {}
  VerifiedPackage(VerifiedPackage&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  VerifiedPackage& operator=(VerifiedPackage&& other) noexcept;
  VerifiedPackage(const VerifiedPackage&) = delete;
  VerifiedPackage& operator=(const VerifiedPackage&) = delete;
  ~VerifiedPackage();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Check, download and install, each failing with one French sentence. No threads of its
// own: callers run it where waiting is fine.
class ReleaseClient {
 public:
  // `log` receives one English line on the cause of each failure.
  ReleaseClient(UpdateChannel channel, std::string current_version, Log& log, ReleaseLimits limits = {},
                std::string platform = std::string(current_platform_key()));

  // The offer of a newer release, or nothing when the published one is not newer.
  Result<std::optional<UpdateOffer>> check() const;

  // Downloads the offer's package into `updates_dir` and checks its signature over the whole
  // file before anything else looks at it.
  Result<VerifiedPackage> download(const UpdateOffer& offer, const std::filesystem::path& updates_dir,
                                   const DownloadListener& listener) const;

  // Replaces the installation in `install_dir` with the package's.
  Result<bool> install(const VerifiedPackage& package, const UpdateOffer& offer,
                       const std::filesystem::path& install_dir) const;

 private:
  UpdateChannel channel_;
  std::string current_version_;
  ReleaseLimits limits_;
  std::string platform_;
  Log& log_;
  HttpsClient http_;
};

}  // namespace orvane
