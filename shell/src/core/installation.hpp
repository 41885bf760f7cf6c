#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvane {

inline constexpr const char* kDebianInstallationMessage =
    "Orvane a été installé par un paquet Debian : installez la nouvelle version avec votre "
    "gestionnaire de paquets.";
inline constexpr const char* kInstallationNotWritableMessage =
    "Le dossier d'installation d'Orvane n'est pas modifiable : la mise à jour ne peut pas être "
    "installée.";
inline constexpr const char* kPackageInvalidMessage =
    "Le paquet de mise à jour est invalide : la mise à jour n'a pas été installée.";
inline constexpr const char* kPackageIncompleteMessage =
    "Le paquet de mise à jour est incomplet : la mise à jour n'a pas été installée.";
inline constexpr const char* kPackageVersionMessage =
    "Le paquet ne correspond pas à la version annoncée : la mise à jour n'a pas été installée.";
inline constexpr const char* kExchangeFailedMessage =
    "Impossible de remplacer l'installation d'Orvane : la mise à jour n'a pas été installée.";

// Why the installation in `install_dir` may not be replaced, or nothing: an installation
// made by the Debian package (its `package-kind` file holds "deb") belongs to the package
// manager; the folder and its parent must be writable to be exchanged.
std::optional<std::string> installation_refusal(const std::filesystem::path& install_dir);

// Why an unpacked installation at `root` may not replace the running one, or nothing: it
// needs executable `orvane` and `desktop-api`, `web-dist/index.html`, and a `VERSION` file
// naming `version` (a leading "v" on either side is ignored).
std::optional<std::string> staged_installation_problem(const std::filesystem::path& root,
                                                       std::string_view version);

// An open, nameless file in `folder` that a download is written to: nothing is left behind
// if the process ends half-way. Closed by its owner.
Result<int> create_download_file(const std::filesystem::path& folder);

// Unpacks the package (a tar archive, possibly gzip-compressed, read from `package_fd`) into
// a staging folder beside `install_dir`, checks it, and exchanges the two folders in one
// step; the old installation is then removed. Any failure leaves `install_dir` as it was and
// removes the staging folder. `log` receives one English line on what went wrong.
Result<bool> install_package(int package_fd, const std::filesystem::path& install_dir,
                             std::string_view version, std::string* log);

// Removes what an interrupted installation left beside `install_dir` (staging folders of
// processes that no longer run).
void remove_update_leftovers(const std::filesystem::path& install_dir);

// The staging folders' common prefix, for tests.
inline constexpr std::string_view kStagingPrefix = ".orvane-update-";

}  // namespace orvane
