#pragma once
// Milestones of one account.

#include "domain/milestone_rules.hpp"
#include "store/db.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

using domain::Milestone;

// By date, then id.
std::vector<Milestone> listMilestones(Database& db, int64_t accountId);
std::optional<Milestone> findMilestone(Database& db, int64_t accountId, int64_t id);
void insertMilestone(Database& db, int64_t accountId, Milestone& m);
void updateMilestone(Database& db, int64_t accountId, Milestone& m);
// Tasks tied to it lose the tie (foreign key SET NULL).
bool deleteMilestone(Database& db, int64_t accountId, int64_t id);
// Every milestone of the account; tasks tied to one lose the tie.
void deleteAllMilestones(Database& db, int64_t accountId);

}  // namespace orvane::store
