/*
 * Maps decoded URL paths to files under one root folder and builds answers carrying each file's
 * content type and caching header. resolve rejects NUL bytes, backslashes and ".." segments, then
 * canonicalises the path and checks it still lies under the root; serve uses it and falls back to
 * index.html for paths that look like client routes.
 */
#include "http/static_files.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace orvane::http {

namespace fs = std::filesystem;

StaticFiles::StaticFiles(fs::path root) {
  std::error_code ec;
  // weakly_canonical works even when the folder does not exist yet; on error the path is kept as
  // given and resolve compares against it.
  root_ = fs::weakly_canonical(root, ec);
  if (ec) root_ = root;
}

// Matches the lowercased extension exactly, so "a.PNG" gives image/png; an unknown or missing
// extension gives application/octet-stream.
std::string mediaTypeFor(const fs::path& file) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".map", "application/json; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"},
      {".pdf", "application/pdf"},
      {".wasm", "application/wasm"},
      {".xml", "application/xml"},
  };
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [e, t] : types)
    if (ext == e) return t;
  return "application/octet-stream";
}

std::optional<fs::path> StaticFiles::resolve(const std::string& urlPath) const {
  if (urlPath.find('\0') != std::string::npos || urlPath.find('\\') != std::string::npos) return std::nullopt;
  fs::path rel;
  size_t i = 0;
  while (i < urlPath.size()) {
    size_t j = urlPath.find('/', i);
    if (j == std::string::npos) j = urlPath.size();
    std::string seg = urlPath.substr(i, j - i);
    if (seg == "..") return std::nullopt;
    // Empty and "." segments are skipped, so "//a/./b" becomes a/b.
    if (!seg.empty() && seg != ".") rel /= seg;
    i = j + 1;
  }
  // A path with no segment, such as "/", resolves to nothing; serve then falls back to index.html.
  if (rel.empty()) return std::nullopt;
  std::error_code ec;
  fs::path real = fs::canonical(root_ / rel, ec);  // follows symbolic links
  if (ec) return std::nullopt;
  // Compares path elements rather than characters, so a root /srv/ui does not accept /srv/ui2/x.
  auto [rootEnd, _] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
  if (rootEnd != root_.end()) return std::nullopt;
  // Directories and other non-regular files resolve to nothing.
  if (!fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

// Reads the whole file into memory; a file that cannot be opened gives 404 without Cache-Control.
static Response fileResponse(const fs::path& file, const std::string& cacheControl) {
  Response r;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    r.status = 404;
    r.body = "Not found";
    r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    return r;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  r.body = ss.str();
  r.headers.emplace_back("Content-Type", mediaTypeFor(file));
  r.headers.emplace_back("Cache-Control", cacheControl);
  return r;
}

Response StaticFiles::serve(const Request& req) const {
  if (auto file = resolve(req.path)) {
    // Vite names the files under assets/ by their content hash: they never change.
    bool hashed = req.path.rfind("/assets/", 0) == 0;
    // index.html never gets the long cache, even under /assets/.
    bool isIndex = file->filename() == "index.html";
    return fileResponse(*file, hashed && !isIndex ? "public, max-age=31536000, immutable" : "no-cache");
  }
  // A path whose last segment looks like a file name is a missing file, not a client route.
  std::string last = req.path.substr(req.path.find_last_of('/') + 1);
  // "/plan/42" has no dot and serves index.html, while a missing "/logo.png" or anything under
  // /assets/ gives 404.
  bool looksLikeFile = last.find('.') != std::string::npos;
  if (!looksLikeFile && req.path.rfind("/assets/", 0) != 0) {
    if (auto index = resolve("/index.html")) return fileResponse(*index, "no-cache");
  }
  Response r;
  r.status = 404;
  r.body = "Fichier introuvable.";
  r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  return r;
}

}  // namespace orvane::http
