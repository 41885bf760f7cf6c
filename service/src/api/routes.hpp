#pragma once
// Every resource family registers its routes here; one file per family under api/.

#include "http/router.hpp"

namespace orvane::api {

void registerAllRoutes(http::Router& router);

void registerAuthRoutes(http::Router& router);
void registerProjectSettingsRoutes(http::Router& router);

}  // namespace orvane::api
