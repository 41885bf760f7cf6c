#pragma once
// Reading an exception to a daily task's occurrences from a request body.

#include "domain/recurrence_exceptions.hpp"

#include <boost/json/fwd.hpp>

namespace orvane::api {

// The date, the type and, for an override, the fields it changes; read, then checked by the
// exception rules. Throws HttpError(400) for a value of the wrong kind, RuleError for the rest.
domain::RecurrenceException readRecurrenceExceptionFields(const boost::json::object& body);

}  // namespace orvane::api
