// The Kanban board's PDF: every stored task of the account on its status column.

#include "api/routes.hpp"
#include "app/context.hpp"
#include "export/kanban_pdf.hpp"
#include "export/pdf_document.hpp"
#include "export/pdf_jobs.hpp"
#include "store/dependencies_repo.hpp"
#include "store/project_settings_repo.hpp"
#include "store/tasks_repo.hpp"

#include <algorithm>
#include <iostream>

namespace orvane::api {

namespace {

constexpr const char* kFailure = "Impossible de générer le PDF du Kanban.";

// What the board shows, read in one consistent state of the store.
pdf::KanbanBoard readBoard(store::Database& db, int64_t account) {
  // Settings, tasks and dependencies are all read in one snapshot, so links always refer to tasks
  // of the same state.
  return db.snapshot([&] {
    pdf::KanbanBoard board;
    if (auto settings = store::loadProjectSettings(db, account)) board.projectName = settings->projectName;
    std::vector<std::pair<domain::PlanningOrderKey, pdf::KanbanTask>> tasks;
    // Each task is paired with its planning key, built from the task and its section's order, and
    // the pairs are sorted afterwards; std::sort is not stable, so tasks with equal keys may come
    // in any order.
    store::forEachTask(db, account, [&](const domain::TaskView& t, std::optional<int64_t> sectionOrder) {
      pdf::KanbanTask k;
      k.id = t.id;
      k.title = t.title;
      k.status = t.status;
      k.priority = t.priority;
      if (t.sectionName) k.sectionName = std::string(*t.sectionName);
      k.startDate = t.startDate;
      k.endDate = t.endDate;
      k.order = t.order;
      tasks.emplace_back(domain::planningOrderKey(t, sectionOrder), std::move(k));
    });
    std::sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    board.tasks.reserve(tasks.size());
    for (auto& [key, task] : tasks) board.tasks.push_back(std::move(task));
    // Every dependency of the account becomes a link from the waiting task to the task it depends
    // on.
    for (const auto& d : store::listDependencies(db, account)) board.links.push_back({d.taskId, d.dependsOnTaskId});
    return board;
  });
}

}  // namespace

void registerKanbanExportRoutes(http::Router& router) {
  router.add("GET", "/api/tasks/export-kanban-pdf", http::Access::Account, [](Context& ctx) {
    auto slot = pdf::reserveExport();
    pdf::KanbanBoard board;
    // A failure while reading is written to stderr and answered with the generic failure response,
    // without the error's text.
    try {
      board = readBoard(ctx.db(), ctx.accountId());
    } catch (const std::exception& e) {
      std::cerr << "Kanban PDF: reading the board failed: " << e.what() << "\n";
      return pdf::exportFailureResponse(kFailure);
    }
    // Today's date goes both into the board and into the file name, as "kanban_" followed by that
    // date and ".pdf".
    board.exportDate = pdf::todayIso();
    std::string fileName = "kanban_" + board.exportDate + ".pdf";
    return pdf::pdfAnswer(
        std::move(slot), [board = std::move(board)] { return pdf::renderKanbanPdf(board); }, fileName, kFailure);
  });
}

}  // namespace orvane::api
