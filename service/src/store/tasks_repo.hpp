#pragma once
// Tasks of one account. Every statement carries the account, so no call reaches another
// account's rows.

#include "domain/task_rules.hpp"
#include "store/db.hpp"

#include <optional>
#include <vector>

namespace orvane::store {

// In planning order: section order (tasks without a section last), then the task's order,
// start date and id. One query, with the section's name and phase joined in.
std::vector<domain::Task> listTasks(Database& db, int64_t accountId);
std::optional<domain::Task> findTask(Database& db, int64_t accountId, int64_t id);
bool taskExists(Database& db, int64_t accountId, int64_t id);

// The order a task appended to that section (or to the unclassified tasks) gets.
int64_t nextTaskOrder(Database& db, int64_t accountId, std::optional<int64_t> sectionId);

// Stores a new task; sets its id and moments.
void insertTask(Database& db, int64_t accountId, domain::Task& task);
// Writes every stored field of an existing task; sets updatedAt.
void updateTask(Database& db, int64_t accountId, domain::Task& task);
// False when the account has no such task. Its links and exceptions go with it (foreign keys).
bool deleteTask(Database& db, int64_t accountId, int64_t id);

}  // namespace orvane::store
