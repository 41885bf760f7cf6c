/*
 * Declares the single entry point and one registration function per resource family, each taking
 * the shared router by reference and adding its family's paths and handlers to it.
 */
#pragma once
// Every resource family registers its routes here; one file per family under api/.

#include "http/router.hpp"

namespace orvane::api {

// Calls every function declared below; a new family needs both a declaration here and a call in
// routes.cpp.
void registerAllRoutes(http::Router& router);

void registerAuthRoutes(http::Router& router);
void registerAccountRoutes(http::Router& router);
void registerProjectSettingsRoutes(http::Router& router);
void registerTaskRoutes(http::Router& router);
void registerSectionRoutes(http::Router& router);
void registerTaskDependencyRoutes(http::Router& router);
void registerMilestoneRoutes(http::Router& router);
void registerSickDayRoutes(http::Router& router);
void registerRecurrenceExceptionRoutes(http::Router& router);
void registerBaselineRoutes(http::Router& router);
void registerGanttImportRoutes(http::Router& router);
void registerEvaluationCriteriaRoutes(http::Router& router);
void registerDocumentRoutes(http::Router& router);
void registerProjectFileRoutes(http::Router& router);
void registerChecklistRoutes(http::Router& router);
void registerKanbanExportRoutes(http::Router& router);
void registerRiskRoutes(http::Router& router);
void registerRiskCategoryRoutes(http::Router& router);
void registerJournalRoutes(http::Router& router);
void registerWorkTimerRoutes(http::Router& router);
void registerFeedbackRoutes(http::Router& router);
void registerChangelogRoutes(http::Router& router);

}  // namespace orvane::api
