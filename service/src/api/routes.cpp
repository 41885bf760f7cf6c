#include "api/routes.hpp"

namespace orvane::api {

void registerAllRoutes(http::Router& router) {
  registerAuthRoutes(router);
  registerProjectSettingsRoutes(router);
}

}  // namespace orvane::api
