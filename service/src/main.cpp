// desktop-api: the local API service. Reads its settings from the environment, opens the
// store, announces "PORT=<n>" on standard output once listening, then serves until stopped.

#include "app/app.hpp"
#include "auth/sessions.hpp"
#include "auth/tokens.hpp"
#include "config.hpp"
#include "http/server.hpp"

#include <cstring>
#include <malloc.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;
using namespace orvane;

namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::cerr << "desktop-api: fatal: " << message << std::endl;
  std::exit(1);
}

void prepareFolder(const fs::path& dir, const char* what) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir))
    fatal(std::string("le dossier ") + what + " « " + dir.string() + " » est inutilisable : " +
          (ec ? ec.message() : "ce n'est pas un dossier"));
}

uint16_t lastPort(const fs::path& file) {
  std::ifstream in(file);
  unsigned port = 0;
  if (in >> port && port > 0 && port < 65536) return static_cast<uint16_t>(port);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Big answers (the task list of a large plan is several hundred kilobytes) would otherwise be
  // mapped and unmapped on every request, and the page faults cost more than building them.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  Config config;
  try {
    config = Config::fromEnvironment();
  } catch (const std::exception& e) {
    fatal(e.what());
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--local-link") == 0) config.printLocalLink = true;
  }
  if (config.printLocalLink && config.isDesktop && config.desktopSecret.size() < auth::kMinDesktopSecretLength)
    config.desktopSecret = auth::randomToken();  // kept in memory only, handed out by the local link

  prepareFolder(config.dataDir, "de données");
  prepareFolder(config.uploadsDir, "des fichiers importés");

  std::unique_ptr<Services> services;
  try {
    services = std::make_unique<Services>(config, config.dataDir / "orvane.db");
    if (config.isDesktop) auth::ensureLocalAccount(services->store.db());
  } catch (const store::DbError& e) {
    fatal("impossible d'ouvrir la base de données dans « " + config.dataDir.string() + " » : " + e.what());
  } catch (const std::exception& e) {
    fatal(std::string("réglage invalide : ") + e.what());
  }

  App app(*services);
  unsigned threads = config.threads ? config.threads : std::max(2u, std::thread::hardware_concurrency());
  http::ServerOptions serverOptions{config.maxBodyBytes, threads,
                                    [&app](const std::string& method, const std::string& path) {
                                      return app.bodyLimit(method, path);
                                    }};
  http::Server server(serverOptions, [&app](http::Request& req) { return app.handle(req); });

  const fs::path portFile = config.dataDir / "last-port";
  uint16_t port = 0;
  try {
    if (config.isDesktop) {
      // The same port as last time keeps the web view's origin, and so its local storage.
      uint16_t preferred = lastPort(portFile);
      try {
        port = server.listen("127.0.0.1", preferred);
      } catch (const std::system_error&) {
        if (preferred == 0) throw;
        port = server.listen("127.0.0.1", 0);
      }
    } else {
      port = server.listen(config.host, config.port.value_or(3000));
    }
  } catch (const std::exception& e) {
    fatal(std::string("impossible d'écouter sur le réseau : ") + e.what());
  }
  services->port = port;

  std::cout << "PORT=" << port << "\n" << std::flush;

  if (config.isDesktop) {
    std::ofstream out(portFile, std::ios::trunc);
    out << port << "\n";
  }
  if (config.printLocalLink && config.isDesktop) {
    std::string token = services->localLink.issue();
    std::cerr << "Orvane est prêt. Ouvrez cette adresse dans votre navigateur (valable une fois, 10 minutes) :\n"
              << "  http://127.0.0.1:" << port << "/api/auth/local-link?token=" << token << "\n"
              << std::flush;
  }

  server.run();
  return 0;
}
