// The work timer: one per account, kept by the service so that every window shows the same
// one and a session is booked once, by the window whose stop removed it.

#include "api/json_input.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/work_timer_repo.hpp"

#include <boost/json.hpp>

namespace orvane::api {

namespace json = boost::json;

namespace {

json::object timerJson(const domain::WorkTimer& t) { return json::object{{"startedAt", t.startedAt}, {"phase", t.phase}}; }

}  // namespace

void registerWorkTimerRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/work-timer", Access::Account, [](Context& ctx) {
    auto timer = store::findWorkTimer(ctx.db(), ctx.accountId());
    auto response = http::Response::json(200, timer ? json::value(timerJson(*timer)) : json::value(nullptr));
    response.setHeader("Cache-Control", "no-store");
    return response;
  });

  router.add("POST", "/api/work-timer", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    Fields f(body);
    // A moment of the wrong type is refused with the timer's own sentence, like a wrong moment.
    std::optional<int64_t> startedAt;
    try {
      startedAt = f.optInt("startedAt");
    } catch (const http::HttpError&) {
    }
    std::optional<std::string> phase;
    if (auto* p = f.raw("phase"); p && p->is_string()) phase = std::string(p->as_string());
    auto timer = domain::checkWorkTimer(startedAt, phase);

    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto running = db.transaction([&]() -> std::optional<domain::WorkTimer> {
      if (store::startWorkTimer(db, account, timer)) return std::nullopt;
      return store::findWorkTimer(db, account);
    });
    if (running)
      return http::Response::json(
          409, json::object{{"error", "Un chronomètre est déjà en cours."}, {"timer", timerJson(*running)}});
    return http::Response::json(201, timerJson(timer));
  });

  router.add("POST", "/api/work-timer/stop", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    auto timer = db.transaction([&] { return store::takeWorkTimer(db, ctx.accountId()); });
    if (!timer) throw http::notFound("Aucun chronomètre en cours.");
    return http::Response::json(200, timerJson(*timer));
  });

  router.add("DELETE", "/api/work-timer", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    db.transaction([&] { store::discardWorkTimer(db, ctx.accountId()); });
    return http::Response::noContent();
  });
}

}  // namespace orvane::api
