/*
 * Builds a Config from environment variables, with a default for each one left unset. envOr treats
 * an empty variable as unset. Numeric and address settings are checked here, and a bad value
 * throws std::runtime_error, so the service stops at start instead of running with it. Some
 * settings depend on others read earlier: uploadsDir on dataDir, and host and DATABASE_URL on
 * isDesktop.
 */
#include "config.hpp"

#include <cstdlib>
#include <stdexcept>

namespace orvane {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

static bool truthy(const std::string& v) { return v == "true" || v == "1" || v == "yes"; }

Config Config::fromEnvironment() {
  Config c;
  // Only the exact text "true" turns on desktop mode; the "1" and "yes" that truthy accepts do not
  // count here.
  c.isDesktop = envOr("IS_DESKTOP", "") == "true";
  c.dataDir = envOr("DATA_DIR", "data");
  // The default is dataDir/uploads, which is why dataDir is read first.
  c.uploadsDir = envOr("UPLOADS_DIR", (c.dataDir / "uploads").string());
  c.distPath = envOr("DIST_PATH", "web-dist");
  c.disableEncryption = truthy(envOr("DISABLE_ENCRYPTION", ""));
  c.nodeEnv = envOr("NODE_ENV", "production");
  c.host = envOr("HOST", c.isDesktop ? "127.0.0.1" : "0.0.0.0");
  // This overrides even an explicit HOST.
  if (c.isDesktop) c.host = "127.0.0.1";  // the desktop service is never reachable from the network
  std::string port = envOr("PORT", "");
  if (!port.empty()) {
    char* end = nullptr;
    long p = std::strtol(port.c_str(), &end, 10);
    // end points at the first character strtol did not parse, so "80x" is refused, as is 70000. 0
    // is kept and means any free port.
    if (*end != '\0' || p < 0 || p > 65535) throw std::runtime_error("PORT invalide : " + port);
    c.port = static_cast<uint16_t>(p);
  }
  c.publicUrl = envOr("PUBLIC_URL", "");
  while (!c.publicUrl.empty() && c.publicUrl.back() == '/') c.publicUrl.pop_back();
  c.desktopSecret = envOr("ORVANE_DESKTOP_SECRET", "");
  std::string maxBody = envOr("MAX_BODY_BYTES", "");
  if (!maxBody.empty()) c.maxBodyBytes = std::stoul(maxBody);
  std::string threads = envOr("SERVICE_THREADS", "");
  if (!threads.empty()) c.threads = static_cast<unsigned>(std::stoul(threads));
  c.databaseUrl = envOr("DATABASE_URL", "");
  if (!c.databaseUrl.empty()) {
    // The desktop application keeps its data in its own file; a shared database is for hosting.
    if (c.isDesktop)
      throw std::runtime_error("DATABASE_URL n'est accepté qu'en mode hébergé : l'application de bureau garde ses "
                               "données dans son propre fichier.");
    // rfind(prefix, 0) can match only at position 0, so it works as a starts-with test; both
    // scheme spellings pass.
    if (c.databaseUrl.rfind("postgresql://", 0) != 0 && c.databaseUrl.rfind("postgres://", 0) != 0)
      throw std::runtime_error("DATABASE_URL doit être une adresse postgresql://");
  }
  std::string pool = envOr("DATABASE_POOL_SIZE", "");
  if (!pool.empty()) {
    char* end = nullptr;
    long n = std::strtol(pool.c_str(), &end, 10);
    // The same strict parse as PORT, here limited to 1 through 1000.
    if (*end != '\0' || n < 1 || n > 1000) throw std::runtime_error("DATABASE_POOL_SIZE invalide : " + pool);
    c.databasePoolSize = static_cast<unsigned>(n);
  }
  c.tsaUrl = envOr("TSA_URL", "");
  if (!c.tsaUrl.empty() && c.tsaUrl.rfind("http://", 0) != 0 && c.tsaUrl.rfind("https://", 0) != 0)
    throw std::runtime_error("TSA_URL doit être une adresse http:// ou https://");
  std::string tsaTimeout = envOr("TSA_TIMEOUT_SECONDS", "");
  if (!tsaTimeout.empty()) {
    char* end = nullptr;
    long n = std::strtol(tsaTimeout.c_str(), &end, 10);
    if (*end != '\0' || n < 1 || n > 600) throw std::runtime_error("TSA_TIMEOUT_SECONDS invalide : " + tsaTimeout);
    c.tsaTimeoutSeconds = n;
  }
  c.tsaCaFile = envOr("TSA_CA_FILE", "");
  // The file is checked at start, so a wrong path fails here rather than at the first export.
  if (!c.tsaCaFile.empty() && !std::filesystem::is_regular_file(c.tsaCaFile))
    throw std::runtime_error("TSA_CA_FILE introuvable : " + c.tsaCaFile);
  c.changelogPath = envOr("CHANGELOG_PATH", "");
  if (c.changelogPath.empty()) {
    std::error_code ec;
    // /proc/self/exe names the running executable. If reading it fails, changelogPath stays empty.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) c.changelogPath = exe.parent_path() / "CHANGELOG.md";
  }
  return c;
}

}  // namespace orvane
