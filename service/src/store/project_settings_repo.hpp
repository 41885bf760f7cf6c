#pragma once

#include "domain/project_settings.hpp"
#include "store/db.hpp"

#include <optional>

namespace orvane::store {

std::optional<domain::ProjectSettings> loadProjectSettings(Database& db, int64_t accountId);
// Inserts or replaces the account's settings; sets updatedAt to now, unless asked to keep the
// record's own (a restored project keeps its moments).
void saveProjectSettings(Database& db, int64_t accountId, domain::ProjectSettings& settings,
                         bool keepUpdatedAt = false);

}  // namespace orvane::store
