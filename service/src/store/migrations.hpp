#pragma once

#include "store/db.hpp"

namespace orvane::store {

// Brings the schema to the newest version; each step runs in its own transaction and bumps
// PRAGMA user_version. Steps are only ever appended, never edited once released.
void migrate(Database& db);
// The same, stopping at schema version `target` (for tests of a step on older data).
void migrateTo(Database& db, int target);

int schemaVersion(Database& db);

}  // namespace orvane::store
