#pragma once

#include <filesystem>
#include <string>

#include "core/result.hpp"

namespace orvane::linux_backend {

// The folder of the running executable, from /proc/self/exe (symbolic links resolved).
Result<std::filesystem::path> executable_dir();

// $XDG_DATA_HOME when it names an absolute path, else ~/.local/share.
Result<std::filesystem::path> user_data_root();

// The system's description of an errno value, in the user's language.
std::string system_error_text(int error_number);

}  // namespace orvane::linux_backend
