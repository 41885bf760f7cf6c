// Sick days: the list the chart hatches. Marking a day (which shifts the planning) lives with
// the editing of the chart.

#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/planning_reads_repo.hpp"

namespace orvane::api {

namespace json = boost::json;

void registerSickDayRoutes(http::Router& router) {
  router.add("GET", "/api/sick-days", http::Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& d : store::listSickDays(ctx.db(), ctx.accountId()))
      out.push_back(json::object{{"id", d.id}, {"date", d.date}});
    return http::Response::json(200, out);
  });
}

}  // namespace orvane::api
