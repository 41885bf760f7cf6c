#pragma once
// Every project record of one account at once: what the portable project file carries.

#include "domain/documentation_records.hpp"
#include "domain/milestone_rules.hpp"
#include "domain/project_settings.hpp"
#include "domain/recurrence_exceptions.hpp"
#include "domain/task_rules.hpp"
#include "store/db.hpp"
#include "store/dependencies_repo.hpp"
#include "store/planning_reads_repo.hpp"
#include "store/sections_repo.hpp"

#include <optional>
#include <vector>

namespace orvane::store {

// Records keep their ids, and references between them use those ids: the store's ids when
// read, the file's ids when written.
struct ProjectData {
  std::optional<domain::ProjectSettings> settings;
  std::vector<Section> sections;
  std::vector<domain::Task> tasks;
  std::vector<domain::Milestone> milestones;
  std::vector<Dependency> dependencies;
  std::vector<domain::RecurrenceException> exceptions;
  std::vector<SickDay> sickDays;
  std::vector<Baseline> baselines;  // with their tasks
  std::vector<domain::JournalEntry> journal;
  std::vector<domain::Risk> risks;
  std::vector<domain::RiskCategory> riskCategories;
  int64_t lastRiskNumber = 0;  // the numbers of new risks go on after it
  std::vector<domain::EvaluationCriterion> criteria;
  std::vector<domain::ChecklistItem> checklist;
  std::vector<domain::Document> documents;  // with their sections and versions
};

// Every list in creation order (risks in register order).
ProjectData readProject(Database& db, int64_t accountId);

// Deletes every project record of the account and writes `data` in its place, with new ids
// and the references mapped to them; texts and moments are written as they are. The caller
// has checked that every reference names a record of `data`. Call inside a transaction.
void replaceProject(Database& db, int64_t accountId, const ProjectData& data);

}  // namespace orvane::store
