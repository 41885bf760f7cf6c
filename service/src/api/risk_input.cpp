/*
 * Converts between the risk register's JSON and its domain records: readRiskInput turns a request
 * body into a RiskInput of optional texts, while riskJson and riskCategoryJson build the response
 * forms used by the routes.
 */
#include "api/risk_input.hpp"

#include "api/json_input.hpp"
#include "api/json_output.hpp"

namespace orvane::api {

namespace json = boost::json;

domain::RiskInput readRiskInput(const json::object& body) {
  Fields f(body);
  // An absent key gives nullopt, while a key sent as null gives the empty text, so RiskInput keeps
  // "not sent" apart from "sent empty".
  auto text = [&](const char* key) -> std::optional<std::string> {
    if (!f.has(key)) return std::nullopt;
    return f.optText(key).value_or(std::string());
  };
  domain::RiskInput in;
  in.title = text("title");
  in.category = text("category");
  in.description = text("description");
  in.mitigationStrategy = text("mitigationStrategy");
  in.beforeSeverity = text("beforeSeverity");
  in.beforeLikelihood = text("beforeLikelihood");
  in.afterSeverity = text("afterSeverity");
  in.afterLikelihood = text("afterLikelihood");
  in.canContinue = text("canContinue");
  return in;
}

json::object riskJson(const domain::Risk& r) {
  // A risk without a number is sent as null rather than as a text.
  json::value number = r.riskNumber ? json::value(domain::riskNumberText(*r.riskNumber)) : json::value(nullptr);
  return json::object{
      {"id", r.id},
      {"riskNumber", std::move(number)},
      {"title", r.title},
      {"category", r.category},
      {"description", orNull(r.description)},
      {"beforeSeverity", r.beforeSeverity},
      {"beforeLikelihood", r.beforeLikelihood},
      {"beforeRiskLevel", domain::riskLevelKey(domain::riskLevel(r.beforeSeverity, r.beforeLikelihood))},
      {"mitigationStrategy", orNull(r.mitigationStrategy)},
      {"afterSeverity", r.afterSeverity},
      {"afterLikelihood", r.afterLikelihood},
      {"afterRiskLevel", domain::riskLevelKey(domain::riskLevel(r.afterSeverity, r.afterLikelihood))},
      {"canContinue", r.canContinue},
      {"order", r.order},
      {"createdAt", r.createdAt},
      {"updatedAt", r.updatedAt},
  };
}

json::object riskCategoryJson(const domain::RiskCategory& c) {
  return json::object{{"id", c.id}, {"name", c.name}, {"createdAt", c.createdAt}};
}

}  // namespace orvane::api
