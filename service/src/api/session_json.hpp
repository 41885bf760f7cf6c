#pragma once

#include "app/context.hpp"

#include <boost/json/fwd.hpp>

namespace orvane::api {

// The answer of GET /api/auth/get-session for a live session.
boost::json::value sessionJson(const SessionInfo& session);

}  // namespace orvane::api
