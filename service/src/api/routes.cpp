/*
 * Builds the whole API table by handing the one router to each resource family's registration
 * function in turn. `App`'s constructor calls it once, so a family left out of this list has no
 * routes at all.
 */
#include "api/routes.hpp"

namespace orvane::api {

void registerAllRoutes(http::Router& router) {
  registerAuthRoutes(router);
  registerAccountRoutes(router);
  registerProjectSettingsRoutes(router);
  registerTaskRoutes(router);
  registerSectionRoutes(router);
  registerTaskDependencyRoutes(router);
  registerMilestoneRoutes(router);
  registerSickDayRoutes(router);
  registerRecurrenceExceptionRoutes(router);
  registerBaselineRoutes(router);
  registerGanttImportRoutes(router);
  registerEvaluationCriteriaRoutes(router);
  registerDocumentRoutes(router);
  registerProjectFileRoutes(router);
  registerChecklistRoutes(router);
  registerKanbanExportRoutes(router);
  registerRiskRoutes(router);
  registerRiskCategoryRoutes(router);
  registerJournalRoutes(router);
  registerWorkTimerRoutes(router);
  registerFeedbackRoutes(router);
  registerChangelogRoutes(router);
}

}  // namespace orvane::api
