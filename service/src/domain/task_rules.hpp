#pragma once
// The task record and the rules every write of a task goes through, whatever screen sent it.

#include <boost/json/fwd.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::domain {

struct Task {
  int64_t id = 0;
  std::optional<int64_t> sectionId;
  std::string title;
  std::optional<std::string> description;
  std::string status = "todo";
  std::string priority = "medium";
  std::string startDate, endDate;
  std::optional<std::string> startTime;
  int64_t estimatedMinutes = 0;
  int64_t progress = 0;
  std::optional<std::string> assignee;
  bool isMilestone = false;
  bool isRecurring = false;
  std::optional<std::string> recurrenceRule;
  int64_t order = 0;
  std::optional<int64_t> milestoneId;
  std::string createdAt, updatedAt;
  // Read only: taken from the owning section when the task is read.
  std::optional<std::string> sectionName, phase;
};

// A task's fields without owning them: what the JSON writer reads, whether the task comes from
// a record or straight from a row of the store (then valid only while that row is).
struct TaskView {
  int64_t id = 0;
  std::optional<int64_t> sectionId;
  std::string_view title;
  std::optional<std::string_view> description;
  std::string_view status, priority, startDate, endDate;
  std::optional<std::string_view> startTime;
  int64_t estimatedMinutes = 0;
  int64_t progress = 0;
  std::optional<std::string_view> assignee;
  bool isMilestone = false;
  bool isRecurring = false;
  std::optional<std::string_view> recurrenceRule;
  int64_t order = 0;
  std::optional<int64_t> milestoneId;
  std::string_view createdAt, updatedAt;
  std::optional<std::string_view> sectionName, phase;
};

TaskView viewOf(const Task& t);

// Where a task stands in the planning: the tasks of each section in section order (tasks
// without a section last), then by the task's order, its start date and its id.
struct PlanningOrderKey {
  bool unclassified = false;
  int64_t sectionOrder = 0, sectionId = 0, order = 0;
  int startDay = 0;  // yyyymmdd
  int64_t id = 0;
  auto operator<=>(const PlanningOrderKey&) const = default;
};
PlanningOrderKey planningOrderKey(const TaskView& t, std::optional<int64_t> sectionOrder);

bool isTaskStatus(std::string_view s);
bool isTaskPriority(std::string_view p);

// Which of the body's keys were present, for the checks that need the store (section,
// milestone) and for the default order of a new task.
struct TaskChanges {
  bool sectionId = false;
  bool order = false;
  bool milestoneId = false;
  bool progress = false;  // the body set a progress (not null)
};

// Copies the keys present in `body` onto `task` (a default task when creating) and checks each
// value's form. Throws http::HttpError(400) with a French sentence on the first fault.
TaskChanges applyTaskFields(Task& task, const boost::json::object& body, bool creating);

// Whether a progress of 100 makes the task done. A write that sends 100 completes the task;
// one that only changes the status keeps the stored progress, so a finished task moved back to
// "in progress" stays there at 100 %. A restored record keeps the status it was saved with.
enum class Completion { ByProgress, AsStored };

// Brings the merged record to its consistent form and checks the rules that span fields:
// a milestone lies on one day without effort, 100 % sent means done, a daily task carries the
// rule "daily" and no other task carries one, the end is not before the start.
void normaliseTask(Task& task, Completion completion);

}  // namespace orvane::domain
