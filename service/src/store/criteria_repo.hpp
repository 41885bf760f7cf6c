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

}  // namespace orvane::store
