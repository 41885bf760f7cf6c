#pragma once

#include "store/db.hpp"

namespace orvane::store {

// Brings the schema to the newest version; each step runs in its own transaction and bumps
// PRAGMA user_version. Steps are only ever appended, never edited once released.
void migrate(Database& db);

int schemaVersion(Database& db);

}  // namespace orvane::store
