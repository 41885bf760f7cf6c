/*
 * Copies every project record of one account out of the store and back in, for the portable
 * project file. readProject loads the settings, then the planning tables, then the documentation
 * tables. Most lists are ordered by id, and children are attached to their parents through
 * id-to-position maps. replaceProject deletes the account's rows table by table, then writes the
 * data parents first. Along the way it fills old-to-new id maps for sections, milestones, tasks
 * and document sections, so each reference is rewritten to the id the store has just assigned.
 */
#include "store/project_file_repo.hpp"

#include "store/checklist_repo.hpp"
#include "store/criteria_repo.hpp"
#include "store/documents_repo.hpp"
#include "store/journal_repo.hpp"
#include "store/planning_reads_repo.hpp"
#include "store/project_settings_repo.hpp"
#include "store/risks_repo.hpp"
#include "store/tasks_repo.hpp"

#include <algorithm>
#include <unordered_map>

namespace orvane::store {

namespace {

using IdMap = std::unordered_map<int64_t, int64_t>;

// Translates a file id through the map. An absent id, or one the map lacks, becomes null instead
// of an error: a task whose section 7 was not written gets no section. Compare taskIds.at, which
// throws std::out_of_range.
std::optional<int64_t> mapped(const IdMap& ids, const std::optional<int64_t>& id) {
  if (!id) return std::nullopt;
  auto it = ids.find(*id);
  return it == ids.end() ? std::nullopt : std::optional<int64_t>(it->second);
}

void readPlanning(Database& db, int64_t account, ProjectData& p) {
  {
    auto c = db.query("SELECT id, name, phase, \"order\", created_at FROM sections WHERE account_id = ? ORDER BY id",
                      account);
    while (c.step()) {
      Section s{c.getInt(0), c.getText(1), c.getOptText(2), c.getInt(3), c.getText(4)};
      // The column is required; a section without a phase stores the empty text.
      if (s.phase && s.phase->empty()) s.phase.reset();
      p.sections.push_back(std::move(s));
    }
  }
  {
    // Uses the tasks repo's shared column list and reader, so the file carries the same task
    // fields as the rest of the store.
    auto c = db.query(std::string("SELECT ") + kStoredTaskColumns + " FROM tasks WHERE account_id = ? ORDER BY id",
                      account);
    while (c.step()) p.tasks.push_back(storedTaskFrom(c));
  }
  {
    auto c = db.query(
        "SELECT id, name, date, description, color, created_at, updated_at FROM milestones WHERE account_id = ? "
        "ORDER BY id",
        account);
    while (c.step())
      p.milestones.push_back({c.getInt(0), c.getText(1), c.getText(2), c.getOptText(3), c.getText(4), c.getText(5),
                              c.getText(6)});
  }
  {
    auto c = db.query(
        "SELECT id, task_id, depends_on_task_id, created_at FROM task_dependencies WHERE account_id = ? ORDER BY id",
        account);
    while (c.step()) p.dependencies.push_back({c.getInt(0), c.getInt(1), c.getInt(2), c.getText(3)});
  }
  {
    auto c = db.query(std::string("SELECT ") + kStoredExceptionColumns +
                          " FROM task_recurrence_exceptions WHERE account_id = ? ORDER BY id",
                      account);
    while (c.step()) p.exceptions.push_back(storedExceptionFrom(c));
  }
  {
    auto c = db.query("SELECT id, date, created_at FROM sick_days WHERE account_id = ? ORDER BY id", account);
    while (c.step()) p.sickDays.push_back({c.getInt(0), c.getText(1), c.getText(2)});
  }
  {
    // taskCount starts at 0 and rises as the rows below arrive, so a baseline without tasks keeps
    // 0.
    auto c = db.query("SELECT id, name, created_at FROM baselines WHERE account_id = ? ORDER BY id", account);
    while (c.step()) p.baselines.push_back({c.getInt(0), c.getText(1), c.getText(2), 0, {}});
  }
  {
    // Maps each baseline id to its position in p.baselines. The join below keeps only baselines of
    // this account, all of which the query above loaded, so index.at finds each one.
    std::unordered_map<int64_t, size_t> index;
    for (size_t i = 0; i < p.baselines.size(); ++i) index[p.baselines[i].id] = i;
    auto c = db.query(
        "SELECT bt.baseline_id, bt.id, bt.task_id, bt.task_title, bt.start_date, bt.end_date, bt.start_time, "
        "bt.estimated_minutes, bt.progress FROM baseline_tasks bt JOIN baselines b ON b.id = bt.baseline_id "
        "WHERE b.account_id = ? ORDER BY bt.id",
        account);
    while (c.step()) {
      auto& b = p.baselines[index.at(c.getInt(0))];
      b.tasks.push_back({c.getInt(1), c.getOptInt(2), c.getText(3), c.getText(4), c.getText(5), c.getOptText(6),
                         c.getInt(7), c.getInt(8)});
      // Set again for every row, so it ends equal to the tasks attached: 3 rows for a baseline
      // leave it at 3.
      b.taskCount = static_cast<int64_t>(b.tasks.size());
    }
  }
}

// Uses the other repos' list functions where their order fits, and otherwise queries directly with
// ORDER BY id. Documents are built in four passes: documents, sections, versions, then version
// sections. Each pass finds a row's parent through an id-to-position map filled by the pass before
// it.
void readDocumentation(Database& db, int64_t account, ProjectData& p) {
  p.journal = listJournal(db, account, JournalOrder::Creation);
  p.risks = listRisks(db, account);
  p.lastRiskNumber = lastRiskNumber(db, account);
  p.riskCategories = listRiskCategories(db, account);
  p.criteria = listCriteria(db, account);
  // The order listCriteria returns is not relied on; sorting by id gives creation order, like the
  // other lists.
  std::sort(p.criteria.begin(), p.criteria.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  {
    auto c = db.query(
        std::string("SELECT ") + kStoredChecklistColumns + " FROM checklist_items WHERE account_id = ? ORDER BY id",
        account);
    while (c.step()) p.checklist.push_back(storedChecklistItemFrom(c));
  }
  // Document id to position in p.documents; filled by the document pass and used by the section
  // and version passes.
  std::unordered_map<int64_t, size_t> docIndex;
  {
    auto c = db.query("SELECT " + kDocumentColumns + " FROM documents WHERE account_id = ? ORDER BY id", account);
    while (c.step()) {
      docIndex[c.getInt(0)] = p.documents.size();
      p.documents.push_back(documentFrom(c));
    }
  }
  {
    auto c = db.query("SELECT document_id, " + kDocumentSectionColumns +
                          " FROM document_sections WHERE account_id = ? ORDER BY id",
                      account);
    while (c.step()) p.documents[docIndex.at(c.getInt(0))].sections.push_back(documentSectionFrom(c, 1));
  }
  // Version id to a pair of (document position, version position), so a version section reaches
  // its version without a search.
  std::unordered_map<int64_t, std::pair<size_t, size_t>> versionIndex;
  {
    auto c = db.query(
        "SELECT document_id, id, version_number, created_at FROM document_versions WHERE account_id = ? ORDER BY id",
        account);
    while (c.step()) {
      size_t d = docIndex.at(c.getInt(0));
      // The position is taken before push_back, so size() is the new version's index: a document
      // that already has 2 versions gives index 2.
      versionIndex[c.getInt(1)] = {d, p.documents[d].versions.size()};
      // sections stays empty here and is filled by the next pass.
      p.documents[d].versions.push_back({c.getInt(1), c.getInt(2), c.getText(3), {}});
    }
  }
  {
    auto c = db.query("SELECT version_id, " + kVersionSectionColumns +
                          " FROM document_version_sections WHERE account_id = ? ORDER BY id",
                      account);
    while (c.step()) {
      auto [d, v] = versionIndex.at(c.getInt(0));
      p.documents[d].versions[v].sections.push_back(versionSectionFrom(c, 1));
    }
  }
}

// Rows that reference others are deleted before the rows they reference: dependencies, exceptions
// and baselines before tasks, and tasks before sections and milestones.
void deleteProject(Database& db, int64_t account) {
  // Children go with their parents (links, exceptions and baseline tasks with tasks and
  // baselines; sections and versions with documents).
  for (const char* table :
       {"project_settings", "task_dependencies", "task_recurrence_exceptions", "baselines", "tasks", "sections",
        "milestones", "sick_days", "journal_entries", "risks", "risk_categories", "risk_number_counters",
        "evaluation_criteria",
        "checklist_items", "documents"})
    db.run(std::string("DELETE FROM ") + table + " WHERE account_id = ?", account);
}

// Writes parents before children so that every reference can be translated: sections and
// milestones first, then tasks mapped to them, then dependencies, exceptions and baseline tasks
// mapped to tasks. taskIds is handed back for writeDocumentation's criteria.
void writePlanning(Database& db, int64_t account, const ProjectData& p, IdMap& taskIds) {
  IdMap sectionIds, milestoneIds;
  for (const auto& s : p.sections) {
    db.run("INSERT INTO sections (account_id, name, phase, \"order\", created_at) VALUES (?, ?, ?, ?, ?)", account,
           s.name, s.phase.value_or(""), s.order, s.createdAt);
    sectionIds[s.id] = db.lastInsertId();
  }
  for (const auto& m : p.milestones) {
    db.run("INSERT INTO milestones (account_id, name, date, description, color, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           account, m.name, m.date, m.description, m.color, m.createdAt, m.updatedAt);
    milestoneIds[m.id] = db.lastInsertId();
  }
  for (const auto& t : p.tasks) {
    db.run("INSERT INTO tasks (account_id, section_id, title, description, status, priority, start_date, end_date, "
           "start_time, estimated_minutes, progress, assignee, is_milestone, is_recurring, recurrence_rule, "
           "\"order\", milestone_id, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           account, mapped(sectionIds, t.sectionId), t.title, t.description, t.status, t.priority, t.startDate,
           t.endDate, t.startTime, t.estimatedMinutes, t.progress, t.assignee, t.isMilestone, t.isRecurring,
           t.recurrenceRule, t.order, mapped(milestoneIds, t.milestoneId), t.createdAt, t.updatedAt);
    // File id to new id: file task 12 stored as row 57 gives taskIds[12] = 57.
    taskIds[t.id] = db.lastInsertId();
  }
  // at() throws std::out_of_range for a task id that is not in the file, where mapped would store
  // null; both ends of a link are required.
  for (const auto& d : p.dependencies)
    db.run("INSERT INTO task_dependencies (account_id, task_id, depends_on_task_id, created_at) VALUES (?, ?, ?, ?)",
           account, taskIds.at(d.taskId), taskIds.at(d.dependsOnTaskId), d.createdAt);
  for (const auto& e : p.exceptions)
    db.run("INSERT INTO task_recurrence_exceptions (account_id, task_id, date, type, title, start_time, "
           "estimated_minutes, status, progress, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           account, taskIds.at(e.taskId), e.date, e.type, e.title, e.startTime, e.estimatedMinutes, e.status,
           e.progress, e.createdAt);
  // Sick days reference nothing, so their file ids are simply dropped.
  for (const auto& s : p.sickDays)
    db.run("INSERT INTO sick_days (account_id, date, created_at) VALUES (?, ?, ?)", account, s.date, s.createdAt);
  for (const auto& b : p.baselines) {
    db.run("INSERT INTO baselines (account_id, name, created_at) VALUES (?, ?, ?)", account, b.name, b.createdAt);
    int64_t baselineId = db.lastInsertId();
    // A baseline task whose task is not in the file, or that has no taskId, is stored with a null
    // task_id and keeps its frozen title and dates.
    for (const auto& t : b.tasks)
      db.run("INSERT INTO baseline_tasks (baseline_id, task_id, task_title, start_date, end_date, start_time, "
             "estimated_minutes, progress) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             baselineId, mapped(taskIds, t.taskId), t.taskTitle, t.startDate, t.endDate, t.startTime,
             t.estimatedMinutes, t.progress);
  }
}

// The loops take records by value, not by reference. The insert functions set ids and default
// moments on the struct they receive, and data stays const.
void writeDocumentation(Database& db, int64_t account, const ProjectData& p, const IdMap& taskIds) {
  for (auto e : p.journal) insertJournalEntry(db, account, e);
  // Starts from the file's counter and rises to the highest risk number present. A counter of 4
  // with a risk numbered 6 stores 6, so the next new risk takes 7.
  int64_t lastNumber = p.lastRiskNumber;
  for (auto r : p.risks) {
    insertRisk(db, account, r);
    if (r.riskNumber) lastNumber = std::max(lastNumber, *r.riskNumber);
  }
  setLastRiskNumber(db, account, lastNumber);
  for (auto c : p.riskCategories) insertRiskCategory(db, account, c);
  // A project has categories from its start; a file from before them gets the default ones.
  if (p.settings) ensureDefaultRiskCategories(db, account);
  for (auto c : p.criteria) {
    if (c.linkedTaskIds)
      for (auto& id : *c.linkedTaskIds) id = taskIds.at(id);
    insertCriterion(db, account, c);
  }
  for (auto i : p.checklist) insertChecklistItem(db, account, i);
  for (const auto& d : p.documents) {
    int64_t documentId = insertDocumentRow(db, account, d);
    IdMap sectionIds;
    // Section ids are mapped per document, so version sections point at the new rows of their own
    // document; an unknown section becomes null.
    for (const auto& s : d.sections) sectionIds[s.id] = insertDocumentSectionRow(db, account, documentId, s);
    for (const auto& v : d.versions) {
      int64_t versionId = insertVersionRow(db, account, documentId, v);
      for (const auto& s : v.sections)
        insertVersionSectionRow(db, account, versionId, mapped(sectionIds, s.sectionId), s);
    }
  }
}

}  // namespace

// settings stays empty when the account has no settings row; the other tables are read either way.
ProjectData readProject(Database& db, int64_t accountId) {
  ProjectData p;
  p.settings = loadProjectSettings(db, accountId);
  readPlanning(db, accountId, p);
  readDocumentation(db, accountId, p);
  return p;
}

// Deletion comes first, then settings, then planning before documentation, because the criteria
// need the task id map that writePlanning fills.
void replaceProject(Database& db, int64_t accountId, const ProjectData& data) {
  deleteProject(db, accountId);
  if (data.settings) {
    // Copied because saveProjectSettings takes a mutable struct; passing true keeps the file's
    // updatedAt unless it is empty.
    auto settings = *data.settings;
    saveProjectSettings(db, accountId, settings, true);
  }
  IdMap taskIds;
  writePlanning(db, accountId, data, taskIds);
  writeDocumentation(db, accountId, data, taskIds);
}

}  // namespace orvane::store
