/*
 * Runs every request through one pipeline. `handle` borrows a pooled connection, numbers the
 * request, sends `/api` paths to `handleApi`, serves other GET and HEAD requests from the web UI's
 * files and answers anything else with 405. `handleApi` refuses writes from another origin,
 * matches a route, resolves the session, runs the handler and maps each exception family to a
 * status. Error bodies take the `{code, message}` shape under `/api/auth/` and `{error}`
 * elsewhere. Every answer finally gets two headers and one log line.
 */
#include "app/app.hpp"

#include "api/routes.hpp"
#include "app/context.hpp"
#include "auth/sessions.hpp"
#include "domain/rule_error.hpp"

#include <boost/json.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <set>

namespace orvane {

namespace json = boost::json;

namespace {

// `rfind` from position 0 can only match at the very start, so this is a prefix test.
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

bool isAuthPath(const std::string& path) { return startsWith(path, "/api/auth/"); }

// Statuses not listed here fall to the default code.
const char* authCodeFor(int status) {
  switch (status) {
    case 400: return "BAD_REQUEST";
    case 401: return "UNAUTHORIZED";
    case 403: return "FORBIDDEN";
    case 404: return "NOT_FOUND";
    case 409: return "CONFLICT";
    case 413: return "PAYLOAD_TOO_LARGE";
    case 429: return "TOO_MANY_REQUESTS";
    default: return "INTERNAL_SERVER_ERROR";
  }
}

http::Response errorResponse(const http::Request& req, int status, const std::string& message,
                             const std::string& code = {}) {
  // A code from an `AuthError` is kept; otherwise one is derived from the status.
  if (isAuthPath(req.path))
    return http::Response::json(status, json::object{{"code", code.empty() ? authCodeFor(status) : code},
                                                     {"message", message}});
  return http::Response::json(status, json::object{{"error", message}});
}

// Origin (or Referer) reduced to scheme://host[:port].
std::string originOf(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  auto end = url.find('/', scheme + 3);
  return std::string(url.substr(0, end));
}

}  // namespace

void logRequest(const std::string& method, const std::string& path, int status, double ms) {
  char line[512];
  // `%.200s` caps the path at 200 characters so the line fits the 512-byte buffer.
  std::snprintf(line, sizeof line, "%s %.200s %d %.1fms\n", method.c_str(), path.c_str(), status, ms);
  std::cerr << line << std::flush;
}

App::App(Services& services) : services_(services), files_(services.config.distPath) {
  api::registerAllRoutes(router_);
}

// A route's own limit applies only when it is nonzero; unmatched paths and other routes get the
// configured default.
size_t App::bodyLimit(const std::string& method, const std::string& path) const {
  auto match = router_.match(method, path);
  if (match.route && match.route->maxBodyBytes) return match.route->maxBodyBytes;
  return services_.config.maxBodyBytes;
}

bool App::originAllowed(const http::Request& req) const {
  std::string_view origin = req.header("origin");
  std::string source;
  // An Origin of "null" counts as absent, so the Referer decides; with neither header the request
  // passes only if Origin was truly empty, so "null" without a Referer is refused.
  if (!origin.empty() && origin != "null") {
    source = originOf(origin);
  } else {
    std::string_view referer = req.header("referer");
    // Neither header: not a browser page (browsers always send Origin on these writes).
    if (referer.empty()) return origin.empty();
    source = originOf(referer);
  }
  std::string host(req.header("host"));
  // The source passes when it equals the Host header under http or https, or else the configured
  // public URL's origin.
  if (!host.empty() && (source == "http://" + host || source == "https://" + host)) return true;
  const std::string& publicUrl = services_.config.publicUrl;
  return !publicUrl.empty() && source == originOf(publicUrl);
}

http::Response App::handleApi(http::Request& req, uint64_t requestId) {
  // GET, HEAD and OPTIONS skip the origin check; every other method must pass it.
  static const std::set<std::string> safeMethods{"GET", "HEAD", "OPTIONS"};
  if (!safeMethods.count(req.method) && !originAllowed(req))
    return errorResponse(req, 403, "Requête refusée : elle ne vient pas de l'application.");

  auto match = router_.match(req.method, req.path);
  if (!match.route) {
    // 405 when the path exists under another method, 404 when no route has this path at all.
    if (match.pathKnown) {
      auto r = errorResponse(req, 405, "Méthode non autorisée pour cette adresse.");
      return r;
    }
    return errorResponse(req, 404, "Adresse d'API inconnue.");
  }
  req.params = std::move(match.params);

  Context ctx{req, services_, std::nullopt, {}};
  http::Response response;
  try {
    // Resolving the session sits inside the `try`, so its errors are answered like a handler's;
    // only Account routes require a session.
    ctx.session = auth::resolveSession(ctx);
    if (match.route->access == http::Access::Account && !ctx.session)
      response = errorResponse(req, 401, "Session expirée. Veuillez vous reconnecter.");
    else
      response = match.route->handler(ctx);
  } catch (const http::HttpError& e) {
    response = errorResponse(req, e.status(), e.what());
  } catch (const http::AuthError& e) {
    response = errorResponse(req, e.status(), e.what(), e.code());
  } catch (const domain::RuleError& e) {
    // A rule broken by the current state gives 409, any other broken rule 400.
    response = errorResponse(req, e.conflict() ? 409 : 400, e.what());
  } catch (const std::exception& e) {
    // Unexpected failures are logged with the request id, and the answer quotes that id so a
    // report can be matched to the log.
    std::cerr << "request " << requestId << " failed: " << e.what() << "\n";
    response = errorResponse(req, 500,
                             "Erreur interne du service (référence " + std::to_string(requestId) + ").");
  }
  // Headers a handler queued are added through `amend`, so they reach an answer made later too.
  if (!ctx.extraHeaders.empty())
    response.amend([headers = std::move(ctx.extraHeaders)](http::Response& r) {
      for (const auto& h : headers) r.headers.push_back(h);
    });
  return response;
}

http::Response App::handle(http::Request& req) {
  auto started = std::chrono::steady_clock::now();
  store::ConnectionScope connection(services_.store);  // a pooled connection goes back after the request
  // Post-increment: each request takes the current value and the next one gets the following
  // number.
  uint64_t requestId = services_.nextRequestId++;
  http::Response response;
  try {
    // Only "/api" itself or paths under "/api/" are API calls; e.g. "/apix" goes to the static
    // files.
    if (req.path == "/api" || startsWith(req.path, "/api/")) {
      response = handleApi(req, requestId);
    } else if (req.method == "GET" || req.method == "HEAD") {
      response = files_.serve(req);
    } else {
      response.status = 405;
      response.body = "Méthode non autorisée.";
      response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    }
  } catch (const std::exception& e) {
    std::cerr << "request " << requestId << " failed: " << e.what() << "\n";
    response = errorResponse(req, 500, "Erreur interne du service (référence " + std::to_string(requestId) + ").");
  }
  // An answer made later is logged when it is made, with the time it took.
  response.amend([method = req.method, path = req.path, started](http::Response& r) {
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.headers.emplace_back("Referrer-Policy", "same-origin");
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    logRequest(method, path, r.status, ms);
  });
  return response;
}

}  // namespace orvane
