#pragma once
// Reading the risk register's request bodies, shared by the risk routes and the project file.

#include "domain/risk_register.hpp"

#include <boost/json.hpp>

namespace orvane::api {

// The nine fields a risk body may carry, trimmed; a key sent null or blank gives the empty
// text. A value that is not a text is refused (400, naming the key). Other keys (levels,
// number, order) are not read: the service sets them.
domain::RiskInput readRiskInput(const boost::json::object& body);

// A risk's JSON form: its number as "R-<n>" and both levels read from the matrix.
boost::json::object riskJson(const domain::Risk& r);
boost::json::object riskCategoryJson(const domain::RiskCategory& c);

}  // namespace orvane::api
