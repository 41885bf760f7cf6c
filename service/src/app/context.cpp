/*
 * Context accessors that reach into the shared Services for configuration, the database, the
 * session's account and the two base URLs.
 */
#include "app/context.hpp"

#include "app/services.hpp"

namespace orvane {

const Config& Context::config() const { return services.config; }

store::Database& Context::db() { return services.store.db(); }

int64_t Context::accountId() const { return account().id; }

const Account& Context::account() const {
  // A handler that asks for the account without a session ends with a 401, so account-scoped code
  // needs no check of its own.
  if (!session) throw http::HttpError(401, "Session expirée. Veuillez vous reconnecter.");
  return session->account;
}

std::string Context::ownOrigin() const {
  std::string_view host = req.header("host");
  if (host.empty()) return "http://127.0.0.1:" + std::to_string(services.port);
  return "http://" + std::string(host);
}

std::string Context::publicBase() const {
  // Never built from the Host header: a forged Host must not redirect e-mailed links.
  if (!services.config.publicUrl.empty()) return services.config.publicUrl;
  const std::string& host = services.config.host;
  bool wildcard = host.empty() || host == "0.0.0.0" || host == "::";
  return "http://" + (wildcard ? std::string("127.0.0.1") : host) + ":" + std::to_string(services.port);
}

}  // namespace orvane
