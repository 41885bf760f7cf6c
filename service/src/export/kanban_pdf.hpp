#pragma once
// The Kanban board as a PDF: A4 landscape, the four status columns side by side with every
// task as a card, flowing onto further pages; no filter (the export has none).

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane::pdf {

struct KanbanTask {
  int64_t id = 0;
  std::string title;
  std::string status;    // todo, in_progress, blocked, done
  std::string priority;  // low, medium, high, critical
  std::optional<std::string> sectionName;
  std::string startDate, endDate;  // yyyy-MM-dd
  int64_t order = 0;
};

struct KanbanLink {
  int64_t taskId = 0;
  int64_t dependsOnTaskId = 0;
};

struct KanbanBoard {
  std::optional<std::string> projectName;
  std::string exportDate;  // yyyy-MM-dd
  std::vector<KanbanTask> tasks;  // in planning order; each column sorts its cards by `order`
  std::vector<KanbanLink> links;
};

// For each task that is not done, the number of its awaited tasks (among the board's) that
// are not done: what the card's note reports. Tasks without any are left out.
std::unordered_map<int64_t, int> unfinishedDependencies(const KanbanBoard& board);

// The whole file. Throws PdfError when it cannot be made.
std::string renderKanbanPdf(const KanbanBoard& board);

}  // namespace orvane::pdf
