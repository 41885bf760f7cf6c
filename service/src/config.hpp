#pragma once
// Settings read once from the environment at start.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

struct Config {
  bool isDesktop = false;
  std::filesystem::path dataDir;
  std::filesystem::path uploadsDir;
  std::filesystem::path distPath;
  bool disableEncryption = false;
  std::string nodeEnv;
  std::string host = "127.0.0.1";
  std::optional<uint16_t> port;  // hosted mode; 0 means any free port
  std::string publicUrl;         // without trailing slash; may be empty
  std::string desktopSecret;     // never logged
  size_t maxBodyBytes = 10 * 1024 * 1024;
  unsigned threads = 0;  // 0: one per core, at least two
  bool printLocalLink = false;
  std::string databaseUrl;       // hosted mode: PostgreSQL; empty: the SQLite file in dataDir. Never logged.
  unsigned databasePoolSize = 8;
  // The RFC 3161 time-stamping authority of the official journal export.
  std::string tsaUrl;            // http:// or https://; empty: none configured
  long tsaTimeoutSeconds = 15;
  std::string tsaCaFile;         // PEM file the authority's certificate must chain to; may be empty
  // The release notes served by GET /api/changelog/recent: CHANGELOG_PATH, else the
  // CHANGELOG.md the build puts beside the executable.
  std::filesystem::path changelogPath;

  // Reads the environment. Throws std::runtime_error with a French sentence on bad values.
  static Config fromEnvironment();

  bool publicUrlIsHttps() const { return publicUrl.rfind("https://", 0) == 0; }
};

std::string envOr(const char* name, const std::string& fallback);

}  // namespace orvane
