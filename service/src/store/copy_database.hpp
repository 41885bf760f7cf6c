#pragma once
// Moves a SQLite store into an empty PostgreSQL database (a school going from one machine to
// several instances): one transaction, then the row counts of every table are compared.

#include "store/db.hpp"

#include <string>
#include <utility>
#include <vector>

namespace orvane::store {

struct CopiedTable {
  std::string name;
  int64_t rows = 0;
};

// Copies every table of `source` (brought to the newest schema first) into `target`, which must
// hold no Orvane data yet. Throws DbError with a French sentence when the target is not empty,
// when a table of the source is unknown here, or when a count differs (nothing is kept then).
std::vector<CopiedTable> copyDatabase(Database& source, Database& target);

}  // namespace orvane::store
