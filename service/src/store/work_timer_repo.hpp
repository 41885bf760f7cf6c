#pragma once
// The running work timer of one account (one row at most).

#include "domain/work_timer.hpp"
#include "store/db.hpp"

#include <optional>

namespace orvane::store {

std::optional<domain::WorkTimer> findWorkTimer(Database& db, int64_t accountId);
// Stores the timer unless one already runs; false then.
bool startWorkTimer(Database& db, int64_t accountId, const domain::WorkTimer& timer);
// Removes the running timer and gives it back; none when there was none or another request
// removed it first, so a stopped session is handed out once.
std::optional<domain::WorkTimer> takeWorkTimer(Database& db, int64_t accountId);
void discardWorkTimer(Database& db, int64_t accountId);

}  // namespace orvane::store
