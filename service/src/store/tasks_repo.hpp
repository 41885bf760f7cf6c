#pragma once
// Tasks of one account. Every statement carries the account, so no call reaches another
// account's rows.

#include "domain/sick_day_shift.hpp"
#include "domain/task_rules.hpp"
#include "store/db.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace orvane::store {

// The stored columns of a task, in the order storedTaskFrom reads them from a row (a query may
// select more columns after these).
extern const char* const kStoredTaskColumns;
domain::Task storedTaskFrom(const Cursor& c);

// Every task of the account, in no particular order, with the section's name, phase and order
// joined in: one query, and the texts are handed over without copies (valid only during the
// call). The listing sorts by domain::planningOrderKey.
void forEachTask(Database& db, int64_t accountId,
                 const std::function<void(const domain::TaskView&, std::optional<int64_t> sectionOrder)>& fn);
std::optional<domain::Task> findTask(Database& db, int64_t accountId, int64_t id);
bool taskExists(Database& db, int64_t accountId, int64_t id);

// The order a task appended to that section (or to the unclassified tasks) gets.
int64_t nextTaskOrder(Database& db, int64_t accountId, std::optional<int64_t> sectionId);

// What a sick day's shift reads of every task of the account.
std::vector<domain::PlannedTask> listPlannedTasks(Database& db, int64_t accountId);
// Moves a task's dates and nothing else; sets updated_at.
void moveTaskDates(Database& db, int64_t accountId, const domain::MovedTask& move);

// Stores a new task; sets its id and moments.
void insertTask(Database& db, int64_t accountId, domain::Task& task);
// Writes every stored field of an existing task; sets updatedAt.
void updateTask(Database& db, int64_t accountId, domain::Task& task);
// False when the account has no such task. Its links and exceptions go with it (foreign keys),
// and it leaves the evaluation criteria it was linked to. Call inside a transaction.
bool deleteTask(Database& db, int64_t accountId, int64_t id);
// Every task of the account, with their links and exceptions, and the criteria's task links;
// baselines keep their rows without the task.
void deleteAllTasks(Database& db, int64_t accountId);

}  // namespace orvane::store
