/*
 * Runs the update client: a check fetches the manifest over HTTPS and compares its version with
 * the running one, a download streams the package into a file in the updates folder and verifies
 * its minisign signature over the whole file, and an install hands that file to the installer.
 * Each failure is logged as one English line and returned as one French sentence chosen by the
 * kind of error. VerifiedPackage owns the open descriptor, so a package can move between owners
 * but not be copied.
 */
#include "core/release_client.hpp"

#include <unistd.h>

#include <cerrno>
#include <variant>

#include "core/download_progress.hpp"
#include "core/installation.hpp"

namespace orvane {
namespace {

namespace json = boost::json;

// Maps a failed manifest fetch to the sentence the user sees; write_failed and other share the
// generic sentence below the switch.
std::string check_failure_message(const HttpsError& e) {
  switch (e.kind) {
    case HttpsErrorKind::not_https: return "Le serveur des mises à jour n'est pas joignable en HTTPS.";
    case HttpsErrorKind::certificate: return "Le certificat du serveur des mises à jour n'est pas valide.";
    case HttpsErrorKind::secure_connection: return "La connexion sécurisée au serveur des mises à jour a échoué.";
    case HttpsErrorKind::unreachable: return "Impossible de joindre le serveur des mises à jour.";
    case HttpsErrorKind::timed_out:
    case HttpsErrorKind::stalled: return "Le serveur des mises à jour n'a pas répondu à temps.";
    case HttpsErrorKind::http_status:
      return "Le serveur des mises à jour a répondu par une erreur (HTTP " + std::to_string(e.status) + ").";
    case HttpsErrorKind::too_large: return "Le manifeste des mises à jour est trop volumineux.";
    case HttpsErrorKind::truncated: return "Le manifeste des mises à jour n'a pas été reçu en entier.";
    case HttpsErrorKind::too_many_redirects: return "Le serveur des mises à jour redirige sans fin.";
    case HttpsErrorKind::write_failed:
    case HttpsErrorKind::other: break;
  }
  return "La recherche de mises à jour a échoué.";
}

// The same mapping for the package, where a refused write has its own sentence and too_large names
// the limit in mebibytes: the default 512 << 20 bytes shows as 512.
std::string download_failure_message(const HttpsError& e, const HttpsLimits& limits) {
  switch (e.kind) {
    case HttpsErrorKind::not_https: return "Le paquet de mise à jour n'est pas servi en HTTPS.";
    case HttpsErrorKind::certificate: return "Le certificat du serveur des mises à jour n'est pas valide.";
    case HttpsErrorKind::secure_connection: return "La connexion sécurisée au serveur des mises à jour a échoué.";
    case HttpsErrorKind::unreachable: return "Impossible de joindre le serveur des mises à jour.";
    case HttpsErrorKind::timed_out:
    case HttpsErrorKind::stalled:
      return "Le téléchargement de la mise à jour est bloqué : le serveur n'envoie plus rien.";
    case HttpsErrorKind::http_status:
      return "Le paquet de mise à jour n'a pas pu être téléchargé (HTTP " + std::to_string(e.status) + ").";
    case HttpsErrorKind::too_large:
      return "Le paquet de mise à jour dépasse la taille permise (" +
             std::to_string(limits.max_bytes >> 20) + " Mio).";
    case HttpsErrorKind::truncated: return "Le téléchargement de la mise à jour est incomplet.";
    case HttpsErrorKind::too_many_redirects: return "Le serveur des mises à jour redirige sans fin.";
    case HttpsErrorKind::write_failed:
      return "Impossible d'enregistrer la mise à jour dans le dossier de données.";
    case HttpsErrorKind::other: break;
  }
  return "Le téléchargement de la mise à jour a échoué.";
}

// Resumes after short writes and retries on EINTR; a zero-byte write or any other error gives
// false, which the sink hands back to the transfer.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Absent notes and date become JSON null rather than missing keys, so all five keys are always
// present.
json::object offer_to_json(const UpdateOffer& offer) {
  const auto& m = offer.manifest;
  json::object o;
  o["version"] = m.version;
  o["body"] = m.notes ? json::value(*m.notes) : json::value(nullptr);
  o["date"] = m.pub_date ? json::value(*m.pub_date) : json::value(nullptr);
  o["currentVersion"] = offer.current_version;
  o["rawJson"] = m.raw;
  return o;
}

// No endpoint or an empty key means updates are off; only the first endpoint is used, and a key
// that does not decode also gives nothing.
std::optional<UpdateChannel> update_channel_of(const AppConfig& config) {
  if (config.updater.endpoints.empty() || config.updater.public_key.empty()) return std::nullopt;
  auto key = parse_encoded_public_key(config.updater.public_key);
  if (!key) return std::nullopt;
  return UpdateChannel{config.updater.endpoints.front(), key.value(), config.updater.extra_ca_pem};
}

// Closes the descriptor already held before taking the other's, and leaves the other at -1 so its
// destructor closes nothing; self-assignment keeps the file open.
VerifiedPackage& VerifiedPackage::operator=(VerifiedPackage&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

VerifiedPackage::~VerifiedPackage() {
  if (fd_ >= 0) ::close(fd_);
}

// http_ is built from current_version_ and channel_ after they are moved in; both are declared
// before http_, so they are already set.
ReleaseClient::ReleaseClient(UpdateChannel channel, std::string current_version, Log& log,
                             ReleaseLimits limits, std::string platform)
    : channel_(std::move(channel)), current_version_(std::move(current_version)), limits_(limits),
      platform_(std::move(platform)), log_(log),
      http_("Orvane/" + current_version_, channel_.extra_ca_pem) {}

Result<std::optional<UpdateOffer>> ReleaseClient::check() const {
  auto fetched = http_.fetch(channel_.endpoint, limits_.manifest);
  if (auto* error = std::get_if<HttpsError>(&fetched)) {
    log_.line("[orvane] update check failed: " + error->detail);
    return Failure{check_failure_message(*error)};
  }
  auto manifest = read_release_manifest(std::get<std::string>(fetched), platform_);
  if (!manifest) {
    log_.line("[orvane] update check: the manifest was refused");
    return Failure{manifest.failure().text};
  }
  const auto current = parse_semver(current_version_);
  // Offered only when strictly newer: published 3.3.0 against running 3.3.0 compares to 0, so
  // nothing is offered. A running version that does not parse lets any published one through.
  if (current && compare_semver(manifest.value().semver, *current) <= 0) {
    return std::optional<UpdateOffer>();
  }
  return std::optional<UpdateOffer>(UpdateOffer{std::move(manifest.value()), current_version_});
}

Result<VerifiedPackage> ReleaseClient::download(const UpdateOffer& offer,
                                                const std::filesystem::path& updates_dir,
                                                const DownloadListener& listener) const {
  // A package that cannot be checked is not worth downloading.
  const auto signature = parse_encoded_signature(offer.manifest.signature);
  // The parse failure's own text goes only to the log; the user sees the same sentence as for a
  // signature that does not match.
  if (!signature) {
    log_.line("[orvane] update refused: " + signature.failure().text);
    return Failure{kSignatureInvalidMessage};
  }
  auto file = create_download_file(updates_dir);
  if (!file) {
    log_.line("[orvane] update download: cannot create the file: " + file.failure().text);
    return Failure{"Impossible d'enregistrer la mise à jour dans le dossier de données."};
  }
  // From here the package owns the descriptor, so each early return below closes the file.
  VerifiedPackage package(file.value());

  // Progress goes through the throttle, which returns a chunk only when it is time to report; what
  // it holds back comes out of flush after the transfer.
  ProgressThrottle throttle;
  DownloadSink sink{
      [&](std::optional<std::uint64_t> length) { listener.started(length); },
      [&](const char* data, std::size_t size) {
        if (!write_all(package.fd(), data, size)) return false;
        if (auto chunk = throttle.add(size, ProgressThrottle::Clock::now())) listener.progress(*chunk);
        return true;
      },
  };
  if (auto error = http_.download(offer.manifest.package_url, limits_.package, sink)) {
    log_.line("[orvane] update download failed: " + error->detail);
    return Failure{download_failure_message(*error, limits_.package)};
  }
  // The last held-back bytes are reported before Finished.
  if (auto rest = throttle.flush()) listener.progress(*rest);
  listener.finished();

  // Reads the file from its start through the same descriptor that was written, so the bytes
  // checked are the bytes kept; a read failure and a wrong signature get different sentences.
  const auto verdict = verify_minisign_file(channel_.key, signature.value(), package.fd());
  if (!verdict) {
    log_.line("[orvane] update download: cannot read the package: " + verdict.failure().text);
    return Failure{"Impossible de lire la mise à jour téléchargée."};
  }
  // other_key, bad_signature and bad_global_signature are all refused alike.
  if (verdict.value() != SignatureVerdict::valid) {
    log_.line("[orvane] update refused: the signature does not match the release key");
    return Failure{kSignatureInvalidMessage};
  }
  return package;
}

Result<bool> ReleaseClient::install(const VerifiedPackage& package, const UpdateOffer& offer,
                                    const std::filesystem::path& install_dir) const {
  std::string detail;
  auto installed = install_package(package.fd(), install_dir, offer.manifest.version, &detail);
  // Whatever install_package left in detail goes to the log; the result itself is passed on
  // unchanged.
  if (!installed) log_.line("[orvane] update not installed: " + detail);
  return installed;
}

}  // namespace orvane
