#pragma once

#include "core/app_config.hpp"

namespace orvane {

// The updater settings the executable was built with (ORVANE_UPDATE_ENDPOINT,
// ORVANE_UPDATE_PUBKEY, ORVANE_UPDATE_EXTRA_CA); defined by a file the build generates.
UpdaterSettings compiled_update_settings();

}  // namespace orvane
