#pragma once
// Evaluation criteria of one account.

#include "domain/documentation_records.hpp"
#include "store/db.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

// By order, then id.
std::vector<domain::EvaluationCriterion> listCriteria(Database& db, int64_t accountId);
// The first of `codes` the account already has, if any.
std::optional<std::string> firstExistingCriterionCode(Database& db, int64_t accountId,
                                                      const std::vector<std::string>& codes);
// Stores a new criterion with the given moments (now when empty); sets its id. Linked task ids
// are written as they are: the caller has mapped them to the account's tasks.
void insertCriterion(Database& db, int64_t accountId, domain::EvaluationCriterion& c);
std::optional<domain::EvaluationCriterion> findCriterion(Database& db, int64_t accountId, int64_t id);
// Writes every field of an existing criterion; sets updatedAt.
void updateCriterion(Database& db, int64_t accountId, domain::EvaluationCriterion& c);
bool deleteCriterion(Database& db, int64_t accountId, int64_t id);
// The order after the grid's last criterion (0 for the first).
int64_t nextCriterionOrder(Database& db, int64_t accountId);
// Whether another criterion of the account has this code.
bool criterionCodeTaken(Database& db, int64_t accountId, const std::string& code, int64_t exceptId);

// Removes a deleted task from the criteria's links (none left: null). A task id may be given
// again to a new task: a stale link would silently attach it.
void unlinkTaskFromCriteria(Database& db, int64_t accountId, int64_t taskId);
void unlinkAllTasksFromCriteria(Database& db, int64_t accountId);

}  // namespace orvane::store
