#pragma once
// A whole planning brought in at once (from a GanttProject CSV or a planning file): its records
// as typed values, and the rules that span them. Everything refers to other elements of the same
// import by position, never to stored ids, so an import cannot reach records it did not bring.

#include "domain/milestone_rules.hpp"
#include "domain/recurrence_exceptions.hpp"
#include "domain/task_rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

struct ImportSection {
  std::string name;  // trimmed
  std::optional<std::string> phase;
  int64_t order = 0;
};

struct ImportTask {
  Task task;  // already through the task rules; sectionId and milestoneId are set on writing
  std::optional<int64_t> sectionIndex, milestoneIndex;
};

struct ImportLink {
  int64_t taskIndex = 0, dependsOnTaskIndex = 0;
};

struct ImportException {
  int64_t taskIndex = 0;
  RecurrenceException exception;  // taskId is set on writing
};

struct PlanningImport {
  bool replace = true;
  std::vector<ImportSection> sections;
  std::vector<ImportTask> tasks;
  std::vector<Milestone> milestones;
  std::vector<ImportLink> dependencies;
  std::vector<ImportException> recurrenceExceptions;
};

// How an element is named in a refusal: "Tâche 12 « Rédiger »" (positions counted from 1, the
// name left out when empty).
std::string elementLabel(std::string_view kind, size_t index, std::string_view name = {});
// "<label> : <message>", the message's first letter put in lower case.
std::string elementError(std::string_view label, std::string_view message);

// Checks the rules that span elements and tidies the import in place: sections present and
// valid, every index in range, no task waiting for itself, no cycle (RuleError with conflict),
// exceptions only on daily tasks. Identical links are kept once and, of several exceptions of
// one task on one day, only the last. Throws RuleError naming the first faulty element.
void checkImport(PlanningImport& import);

// The positions of the sections in the order they are stored: by their `order`, ties in the
// order they came.
std::vector<size_t> sectionStorageOrder(const std::vector<ImportSection>& sections);

// The text with letters put in lower case, accented Latin, Greek and Cyrillic capitals too, so
// that "RÉALISATION" and "Réalisation" compare equal. Other characters are kept as they are.
std::string foldCase(std::string_view text);
bool sameSectionName(std::string_view a, std::string_view b);

}  // namespace orvane::domain
