// POST /api/feedback: a bug report or an idea from the feedback page, stored for the team.

#include "api/json_input.hpp"
#include "api/json_output.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/feedback_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

namespace {

json::object feedbackJson(const store::Feedback& f) {
  return json::object{{"id", f.id},
                      {"type", f.type},
                      {"title", f.title},
                      {"description", f.description},
                      {"pageUrl", orNull(f.pageUrl)},
                      {"userAgent", orNull(f.userAgent)},
                      {"status", f.status},
                      {"createdAt", f.createdAt}};
}

}  // namespace

void registerFeedbackRoutes(http::Router& router) {
  router.add("POST", "/api/feedback", http::Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    Fields f(body);
    domain::FeedbackInput in;
    in.type = f.optText("type").value_or("");
    in.title = f.optText("title").value_or("");
    in.description = f.optText("description").value_or("");
    in.pageUrl = f.optText("pageUrl");
    in.userAgent = f.optText("userAgent");
    in = domain::checkFeedback(std::move(in));
    // Counted from the stored rows, so the limit holds across restarts and instances; a
    // refused send stores nothing and so does not count.
    auto stored = store::insertFeedbackWithinLimit(ctx.db(), ctx.accountId(), in, domain::kFeedbackPerHour, 3600);
    if (!stored) throw http::HttpError(429, "Trop d'envois. Réessaie dans une heure.");
    return http::Response::json(201, feedbackJson(*stored));
  });
}

}  // namespace orvane::api
