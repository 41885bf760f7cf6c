/*
 * Finds the running program's folder and the user's data root on Linux, and turns errno values
 * into text. Failures come back as Failure values, not exceptions, through the error_code
 * overloads of std::filesystem.
 */
#include "gtk/linux_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace orvane::linux_backend {

std::string system_error_text(int error_number) {
  return std::system_category().message(error_number);
}

Result<std::filesystem::path> executable_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Failure{ec.message()};
  if (!exe.has_parent_path()) return Failure{"chemin de l'exécutable sans dossier : " + exe.string()};
  return exe.parent_path();
}

Result<std::filesystem::path> user_data_root() {
  // Only an absolute XDG_DATA_HOME is used; an empty or relative value falls through to the home
  // folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg).lexically_normal();
  }
  const char* home = std::getenv("HOME");
  // A HOME that is unset or relative falls back to the password database entry for the real user
  // id.
  if (!home || *home != '/') {
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  if (!home || *home != '/') {
    return Failure{"le dossier personnel de l'utilisateur est introuvable"};
  }
  // Normalization drops redundant separators and dot parts: a HOME of /home/u//x gives
  // /home/u/x/.local/share.
  return (std::filesystem::path(home) / ".local" / "share").lexically_normal();
}

}  // namespace orvane::linux_backend
