#include "api/recurrence_exception_input.hpp"

#include "api/json_input.hpp"

namespace orvane::api {

domain::RecurrenceException readRecurrenceExceptionFields(const boost::json::object& body) {
  Fields f(body);
  domain::RecurrenceException e;
  e.date = f.optText("date").value_or("");
  e.type = f.optText("type").value_or("");
  // A skip changes nothing, so whatever else it carries is not read.
  if (e.type == "override") {
    e.title = f.optText("title");
    e.startTime = f.optText("startTime");
    e.estimatedMinutes = f.optInt("estimatedMinutes");
    e.status = f.optText("status");
    e.progress = f.optInt("progress");
  }
  domain::checkRecurrenceException(e);
  return e;
}

}  // namespace orvane::api
