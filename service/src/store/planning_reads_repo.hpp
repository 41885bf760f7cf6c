#pragma once
// Sick days, recurrence exceptions and baselines of one account.

#include "domain/recurrence_exceptions.hpp"
#include "store/db.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

struct SickDay {
  int64_t id = 0;
  std::string date;
  std::string createdAt;  // filled by the project file's reads only
};
// By date.
std::vector<SickDay> listSickDays(Database& db, int64_t accountId);
// Stores a marked day and sets its id; the unique index refuses a second mark of the same day
// (DbError::isConstraint).
void insertSickDay(Database& db, int64_t accountId, SickDay& day);
bool deleteSickDay(Database& db, int64_t accountId, int64_t id);

using domain::RecurrenceException;
// By date, then task.
// The stored columns of an exception, in the order storedExceptionFrom reads them from a row.
extern const char* const kStoredExceptionColumns;
RecurrenceException storedExceptionFrom(const Cursor& c);

std::vector<RecurrenceException> listRecurrenceExceptions(Database& db, int64_t accountId);
// Stores the exception, replacing the one the task may already have on that date; sets its id.
// The caller has checked that the task belongs to the account.
void putRecurrenceException(Database& db, int64_t accountId, RecurrenceException& e);
bool deleteRecurrenceException(Database& db, int64_t accountId, int64_t id);

struct BaselineTask {
  int64_t id = 0;
  std::optional<int64_t> taskId;  // none once the task is deleted
  std::string taskTitle, startDate, endDate;
  std::optional<std::string> startTime;
  int64_t estimatedMinutes = 0, progress = 0;
};

struct Baseline {
  int64_t id = 0;
  std::string name, createdAt;
  int64_t taskCount = 0;
  std::vector<BaselineTask> tasks;  // filled only by findBaseline
};

// Newest first, each with its task count.
std::vector<Baseline> listBaselines(Database& db, int64_t accountId);
std::optional<Baseline> findBaseline(Database& db, int64_t accountId, int64_t id);
// Freezes every task of the account under a new baseline. Call inside a transaction.
Baseline createBaseline(Database& db, int64_t accountId, const std::string& name);
bool deleteBaseline(Database& db, int64_t accountId, int64_t id);

}  // namespace orvane::store
