#pragma once
// What differs between the two engines' SQL, in one place. Queries and schema steps are
// written once, in the subset both engines share; the few differences are rewritten here for
// PostgreSQL at prepare time (the texts are cached with their statements, so this runs once).

#include <string>
#include <string_view>

namespace orvane::store {
class Database;
}

namespace orvane::store::dialect {

// `?` parameters become `$1`, `$2`, ... (quoted texts, quoted names and comments are left
// alone). Returns the rewritten text; `count` receives the number of parameters.
std::string numberedParameters(std::string_view sql, int& count);

// A schema step as written for SQLite, in PostgreSQL's terms: integer columns are 64-bit,
// `id INTEGER PRIMARY KEY [AUTOINCREMENT]` is an identity that never hands an id out twice,
// REAL is DOUBLE PRECISION. `COLLATE NOCASE` needs nothing: the `nocase` collation that
// compares e-mail addresses without regard to case is created before the first step.
std::string postgresSchema(std::string_view sql);

// Creates the case-insensitive `nocase` collation when it is missing.
inline constexpr const char* kPostgresPrelude =
    "DO $$ BEGIN "
    "IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'nocase') THEN "
    "CREATE COLLATION nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false); "
    "END IF; END $$";

// Makes the calling write transaction wait until the other writers of `table` are done, and
// read only after that, so that a count followed by an insert sees every row committed before
// it and two transactions cannot both pass a limit. SQLite's single writer does this already;
// PostgreSQL takes a table lock that only writers of the table wait for (its snapshot is taken
// after the lock, so the transaction needs no retry). Must be the transaction's first statement.
void waitForOtherWriters(Database& db, std::string_view table);

}  // namespace orvane::store::dialect
