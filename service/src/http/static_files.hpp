#pragma once
// Serves the web UI's files from one folder, never anything outside it.

#include "http/message.hpp"

#include <filesystem>
#include <optional>

namespace orvane::http {

class StaticFiles {
 public:
  explicit StaticFiles(std::filesystem::path root);

  // The file for a GET/HEAD path: the file itself, index.html for client routes, or a 404.
  Response serve(const Request& req) const;

  // The resolved file inside the root for a decoded URL path, or none when it does not exist
  // or would leave the root (.., symbolic links pointing elsewhere, NUL bytes).
  std::optional<std::filesystem::path> resolve(const std::string& urlPath) const;

 private:
  std::filesystem::path root_;
};

std::string mediaTypeFor(const std::filesystem::path& file);

}  // namespace orvane::http
