/*
 * Converts a whole project between its stored records and the portable file. Export, through
 * projectFileJson, renumbers each list's records by position (1, 2, 3…) and rewrites references to
 * those positions; references that do not resolve become null or are dropped. Import, through
 * readProjectFile, checks the header and required settings, then reads settings, planning and
 * documentation in that order, because readPlanning fills the task ids that readDocumentation
 * checks criterion links against. Every refusal becomes a ProjectFileError that names a path such
 * as planning.taches[3].id; checked turns record-rule errors into that form.
 */
#include "api/project_file_json.hpp"

#include "api/json_input.hpp"
#include "api/journal_json.hpp"
#include "api/json_output.hpp"
#include "api/recurrence_exception_input.hpp"
#include "api/risk_input.hpp"
#include "api/section_input.hpp"
#include "domain/dates.hpp"
#include "domain/dependency_graph.hpp"
#include "domain/risk_register.hpp"
#include "domain/rule_error.hpp"
#include "domain/section_rules.hpp"
#include "http/message.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace orvane::api {

namespace json = boost::json;

namespace {

// The settings keys the file names in French.
const std::pair<const char*, const char*> kRenamedSettings[] = {
    {"projectName", "nom"}, {"candidateName", "candidat"}, {"startDate", "dateDebut"}, {"endDate", "dateFin"}};

// ---------------------------------------------------------------------------------------------
// Export

using Positions = std::unordered_map<int64_t, int64_t>;

// Maps each record's id to its 1-based position. For example, ids [17, 4, 9] give {17→1, 4→2,
// 9→3}, the numbers the export writes as ids.
template <class T>
Positions positionsOf(const std::vector<T>& list) {
  Positions p;
  p.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) p[list[i].id] = static_cast<int64_t>(i + 1);
  return p;
}

// Both an absent id and an id missing from the map give null, so a dangling reference is exported
// as null and does not fail.
json::value positionOrNull(const Positions& p, const std::optional<int64_t>& id) {
  if (!id) return nullptr;
  auto it = p.find(*id);
  return it == p.end() ? json::value(nullptr) : json::value(it->second);
}

// Copies every key of the settings record, renaming the four listed in kRenamedSettings to the
// file's names (startDate becomes dateDebut). Every other key keeps its name.
json::object settingsJson(const domain::ProjectSettings& s) {
  json::object out;
  const json::value record = domain::toJson(s);
  for (const auto& [key, value] : record.as_object()) {
    std::string_view name = key;
    for (auto [from, to] : kRenamedSettings)
      if (key == from) name = to;
    out[name] = value;
  }
  return out;
}

// Positions are computed before any list is written, so each reference below uses the same
// numbering as the ids written for its target.
json::object planningJson(const store::ProjectData& d) {
  auto sections = positionsOf(d.sections);
  auto tasks = positionsOf(d.tasks);
  auto milestones = positionsOf(d.milestones);

  json::array phases;
  for (size_t i = 0; i < d.sections.size(); ++i) {
    const auto& s = d.sections[i];
    // A phase's id is its index plus one, which matches positionsOf(d.sections), so the tasks'
    // sectionId values point at these ids.
    phases.push_back(json::object{{"id", i + 1},
                                  {"name", s.name},
                                  {"phase", orNull(s.phase)},
                                  {"order", s.order},
                                  {"createdAt", s.createdAt}});
  }
  json::array taches;
  taches.reserve(d.tasks.size());
  for (size_t i = 0; i < d.tasks.size(); ++i) {
    const auto& t = d.tasks[i];
    // sectionId and milestoneId become positions. A task whose section or milestone is not in the
    // lists gets null.
    taches.push_back(json::object{{"id", i + 1},
                                  {"sectionId", positionOrNull(sections, t.sectionId)},
                                  {"title", t.title},
                                  {"description", orNull(t.description)},
                                  {"status", t.status},
                                  {"priority", t.priority},
                                  {"startDate", t.startDate},
                                  {"endDate", t.endDate},
                                  {"startTime", orNull(t.startTime)},
                                  {"estimatedMinutes", t.estimatedMinutes},
                                  {"progress", t.progress},
                                  {"assignee", orNull(t.assignee)},
                                  {"isMilestone", t.isMilestone},
                                  {"isRecurring", t.isRecurring},
                                  {"recurrenceRule", orNull(t.recurrenceRule)},
                                  {"order", t.order},
                                  {"milestoneId", positionOrNull(milestones, t.milestoneId)},
                                  {"createdAt", t.createdAt},
                                  {"updatedAt", t.updatedAt}});
  }
  json::array jalons;
  for (size_t i = 0; i < d.milestones.size(); ++i) {
    const auto& m = d.milestones[i];
    jalons.push_back(json::object{{"id", i + 1},
                                  {"name", m.name},
                                  {"date", m.date},
                                  {"description", orNull(m.description)},
                                  {"color", m.color},
                                  {"createdAt", m.createdAt},
                                  {"updatedAt", m.updatedAt}});
  }
  // Ids count only the links actually written, so they stay contiguous (1, 2, 3…) even if a link
  // is skipped.
  json::array dependances;
  for (const auto& dep : d.dependencies) {
    auto task = positionOrNull(tasks, dep.taskId), awaited = positionOrNull(tasks, dep.dependsOnTaskId);
    if (task.is_null() || awaited.is_null()) continue;  // cannot happen: links go with their tasks
    dependances.push_back(json::object{{"id", dependances.size() + 1},
                                       {"taskId", task},
                                       {"dependsOnTaskId", awaited},
                                       {"createdAt", dep.createdAt}});
  }
  // An exception whose task is not among the exported tasks is left out, and the ids count only
  // those written.
  json::array exceptions;
  for (const auto& e : d.exceptions) {
    auto task = positionOrNull(tasks, e.taskId);
    if (task.is_null()) continue;
    exceptions.push_back(json::object{{"id", exceptions.size() + 1},
                                      {"taskId", task},
                                      {"date", e.date},
                                      {"type", e.type},
                                      {"title", orNull(e.title)},
                                      {"startTime", orNull(e.startTime)},
                                      {"estimatedMinutes", orNull(e.estimatedMinutes)},
                                      {"status", orNull(e.status)},
                                      {"progress", orNull(e.progress)},
                                      {"createdAt", e.createdAt}});
  }
  json::array sickDays;
  for (size_t i = 0; i < d.sickDays.size(); ++i)
    sickDays.push_back(
        json::object{{"id", i + 1}, {"date", d.sickDays[i].date}, {"createdAt", d.sickDays[i].createdAt}});
  // Frozen entries are numbered from 1 within each baseline. taskCount is not written; the import
  // counts the entries.
  json::array baselines;
  for (size_t i = 0; i < d.baselines.size(); ++i) {
    const auto& b = d.baselines[i];
    json::array frozen;
    for (size_t j = 0; j < b.tasks.size(); ++j) {
      const auto& t = b.tasks[j];
      frozen.push_back(json::object{{"id", j + 1},
                                    {"taskId", positionOrNull(tasks, t.taskId)},
                                    {"taskTitle", t.taskTitle},
                                    {"startDate", t.startDate},
                                    {"endDate", t.endDate},
                                    {"startTime", orNull(t.startTime)},
                                    {"estimatedMinutes", t.estimatedMinutes},
                                    {"progress", t.progress}});
    }
    baselines.push_back(
        json::object{{"id", i + 1}, {"name", b.name}, {"createdAt", b.createdAt}, {"tasks", std::move(frozen)}});
  }
  return json::object{{"phases", std::move(phases)},           {"taches", std::move(taches)},
                      {"jalons", std::move(jalons)},           {"dependances", std::move(dependances)},
                      {"exceptions", std::move(exceptions)},   {"joursMaladie", std::move(sickDays)},
                      {"baselines", std::move(baselines)}};
}

json::array journalJson(const store::ProjectData& d) {
  json::array out;
  out.reserve(d.journal.size());
  for (size_t i = 0; i < d.journal.size(); ++i)
    out.push_back(journalEntryJson(d.journal[i], static_cast<int64_t>(i + 1), true));
  return out;
}

// The risk number goes out as the stored whole number, or null when the risk has none.
json::array risksJson(const store::ProjectData& d) {
  json::array out;
  for (size_t i = 0; i < d.risks.size(); ++i) {
    const auto& r = d.risks[i];
    out.push_back(json::object{{"id", i + 1},
                               {"riskNumber", orNull(r.riskNumber)},
                               {"title", r.title},
                               {"category", r.category},
                               {"description", orNull(r.description)},
                               {"beforeSeverity", r.beforeSeverity},
                               {"beforeLikelihood", r.beforeLikelihood},
                               {"mitigationStrategy", orNull(r.mitigationStrategy)},
                               {"afterSeverity", r.afterSeverity},
                               {"afterLikelihood", r.afterLikelihood},
                               {"canContinue", r.canContinue},
                               {"order", r.order},
                               {"createdAt", r.createdAt},
                               {"updatedAt", r.updatedAt}});
  }
  return out;
}

// Absent links are written as null. Present links become an array of task positions, which may be
// empty once links to missing tasks are dropped.
json::array criteriaJson(const store::ProjectData& d) {
  auto tasks = positionsOf(d.tasks);
  json::array out;
  for (size_t i = 0; i < d.criteria.size(); ++i) {
    const auto& c = d.criteria[i];
    json::value links = nullptr;
    if (c.linkedTaskIds) {
      // A link to a task deleted since is dropped.
      json::array ids;
      for (int64_t id : *c.linkedTaskIds)
        if (auto it = tasks.find(id); it != tasks.end()) ids.push_back(it->second);
      links = std::move(ids);
    }
    out.push_back(json::object{{"id", i + 1},
                               {"code", orNull(c.code)},
                               {"category", orNull(c.category)},
                               {"title", c.title},
                               {"description", orNull(c.description)},
                               {"indicator", orNull(c.indicator)},
                               {"maxPoints", c.maxPoints},
                               {"linkedTaskIds", std::move(links)},
                               {"order", c.order},
                               {"createdAt", c.createdAt},
                               {"updatedAt", c.updatedAt}});
  }
  return out;
}

json::array checklistJson(const store::ProjectData& d) {
  json::array out;
  for (size_t i = 0; i < d.checklist.size(); ++i) {
    const auto& c = d.checklist[i];
    out.push_back(json::object{{"id", i + 1},
                               {"key", orNull(c.key)},
                               {"label", c.label},
                               {"description", orNull(c.description)},
                               {"status", c.status},
                               {"isDone", c.isDone},
                               {"plannedDate", orNull(c.plannedDate)},
                               {"actualDate", orNull(c.actualDate)},
                               {"order", c.order},
                               {"createdAt", c.createdAt},
                               {"updatedAt", c.updatedAt}});
  }
  return out;
}

// Section positions are computed per document, so a version snapshot's sectionId refers only to
// sections of its own document. Snapshot entries carry no id of their own.
json::array documentsJson(const store::ProjectData& d) {
  json::array out;
  for (size_t i = 0; i < d.documents.size(); ++i) {
    const auto& doc = d.documents[i];
    auto sectionPositions = positionsOf(doc.sections);
    json::array sections;
    for (size_t j = 0; j < doc.sections.size(); ++j) {
      const auto& s = doc.sections[j];
      sections.push_back(json::object{{"id", j + 1},
                                      {"title", s.title},
                                      {"content", s.content},
                                      {"minChars", orNull(s.minChars)},
                                      {"maxChars", orNull(s.maxChars)},
                                      {"order", s.order},
                                      {"createdAt", s.createdAt},
                                      {"updatedAt", s.updatedAt}});
    }
    json::array versions;
    for (size_t j = 0; j < doc.versions.size(); ++j) {
      const auto& v = doc.versions[j];
      json::array snapshot;
      for (const auto& s : v.sections)
        snapshot.push_back(json::object{{"sectionId", positionOrNull(sectionPositions, s.sectionId)},
                                        {"title", s.title},
                                        {"content", s.content},
                                        {"minChars", orNull(s.minChars)},
                                        {"maxChars", orNull(s.maxChars)},
                                        {"order", s.order}});
      versions.push_back(json::object{{"id", j + 1},
                                      {"versionNumber", v.versionNumber},
                                      {"createdAt", v.createdAt},
                                      {"sections", std::move(snapshot)}});
    }
    out.push_back(json::object{{"id", i + 1},
                               {"title", doc.title},
                               {"type", doc.type},
                               {"status", doc.status},
                               {"createdAt", doc.createdAt},
                               {"updatedAt", doc.updatedAt},
                               {"sections", std::move(sections)},
                               {"versions", std::move(versions)}});
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Import

[[noreturn]] void fail(const std::string& path, const std::string& message) {
  // Never returns. The message joins a fixed prefix, the path of the faulty field and the reason.
  throw ProjectFileError("Fichier invalide : " + path + " — " + message);
}

// Upper bound for both a risk's number and the stored last number.
constexpr int64_t kMaxRiskNumber = 1000000000;

// The order must be present and lie between 0 and 1000000. Callers check has("order") first. It
// throws badRequest, so it is called inside checked to get a path.
int64_t readOrder(const Fields& f) {
  auto o = f.optInt("order");
  if (!o || *o < 0 || *o > 1000000) throw http::badRequest("L'ordre doit être un nombre entier positif ou nul.");
  return *o;
}

// A risk's number: the file writes it as a whole number; "R-7" as the register shows it is
// read too. None when absent or null.
std::optional<int64_t> readRiskNumber(const json::object& o, const std::string& path) {
  // A whole number is taken as it is; text goes through parseRiskNumber. Other JSON types, 0,
  // negatives and values above kMaxRiskNumber are refused.
  const json::value* v = o.if_contains("riskNumber");
  if (!v || v->is_null()) return std::nullopt;
  std::optional<int64_t> n;
  if (v->is_int64()) n = v->as_int64();
  else if (v->is_string()) n = domain::parseRiskNumber(v->as_string());
  if (!n || *n < 1 || *n > kMaxRiskNumber)
    fail(path + ".riskNumber", "Le numéro du risque doit être un nombre entier positif.");
  return n;
}

// Runs a record rule; its refusal is reported at `path`.
template <class Fn>
void checked(const std::string& path, Fn&& fn) {
  // Only HttpError and RuleError are converted; any other exception passes through unchanged.
  try {
    fn();
  } catch (const http::HttpError& e) {
    fail(path, e.what());
  } catch (const domain::RuleError& e) {
    fail(path, e.what());
  }
}

// For example, ("planning.taches", 3) gives "planning.taches[3]", with the zero-based index of the
// element in the file.
std::string indexed(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

const json::array& listAt(const json::object& parent, const char* key, const std::string& path) {
  // Static, so the returned reference outlives the call when the list is absent or null, which
  // reads as an empty list.
  static const json::array empty;
  auto* v = parent.if_contains(key);
  if (!v || v->is_null()) return empty;
  if (!v->is_array()) fail(path, "Ce champ doit être une liste.");
  return v->as_array();
}

const json::object& objectAt(const json::array& list, size_t i, const std::string& path) {
  // Callers loop with i below list.size(), so the index is always in range.
  if (!list[i].is_object()) fail(path, "Cet élément doit être un objet.");
  return list[i].as_object();
}

// The record's own id, unique in its list.
int64_t readId(const json::object& o, const std::string& path, std::unordered_set<int64_t>& seen) {
  // The id must be a positive int64. seen is one set per list, so the same id may appear in
  // different lists but not twice in one.
  auto* v = o.if_contains("id");
  if (!v || !v->is_int64() || v->as_int64() <= 0)
    fail(path + ".id", "L'identifiant doit être un nombre entier positif.");
  int64_t id = v->as_int64();
  if (!seen.insert(id).second) fail(path + ".id", "L'identifiant " + std::to_string(id) + " apparaît deux fois.");
  return id;
}

// A reference must name a record of the file.
void checkReference(const std::unordered_set<int64_t>& ids, const std::optional<int64_t>& ref,
                    const std::string& path, const char* what) {
  // An absent reference passes. `what` is appended right after "Aucun", so callers pass "e phase"
  // to get "Aucune phase", or " jalon".
  if (ref && !ids.count(*ref))
    fail(path, std::string("Aucun") + what + " n'a l'identifiant " + std::to_string(*ref) + " dans ce fichier.");
}

// Absent or null gives none. 0, negatives and non-integers are refused at path.key.
std::optional<int64_t> readReference(const json::object& o, const char* key, const std::string& path) {
  auto* v = o.if_contains(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_int64() || v->as_int64() <= 0) fail(path + "." + key, "La référence doit être un identifiant entier positif.");
  return v->as_int64();
}

// An absent or null moment takes `now`, the import time; any other value must be an ISO moment
// text.
std::string readMoment(const json::object& o, const char* key, const std::string& path, const std::string& now) {
  auto* v = o.if_contains(key);
  if (!v || v->is_null()) return now;
  if (!v->is_string() || !domain::isIsoMoment(v->as_string()))
    fail(path + "." + key, "La date et l'heure doivent être au format ISO 8601 (aaaa-mm-jjThh:mm:ss).");
  return std::string(v->as_string());
}

// Absent, null, false, empty text and zero are false; arrays and objects count as true even when
// empty. For example, "formatVersion": 0 reads as missing.
bool truthy(const json::value* v) {
  if (!v || v->is_null()) return false;
  if (v->is_bool()) return v->as_bool();
  if (v->is_string()) return !v->as_string().empty();
  if (v->is_int64()) return v->as_int64() != 0;
  if (v->is_uint64()) return v->as_uint64() != 0;
  if (v->is_double()) return v->as_double() != 0;  // NaN cannot come out of the JSON parser
  return true;
}

// Returns null for absent or null. Any value that is not an object is refused at `path`.
const json::object* objectMember(const json::object& parent, const char* key, const std::string& path) {
  auto* v = parent.if_contains(key);
  if (!v || v->is_null()) return nullptr;
  if (!v->is_object()) fail(path, "Ce champ doit être un objet.");
  return &v->as_object();
}

using IdSet = std::unordered_set<int64_t>;

// Renames the file's French keys back to the record names and drops updatedAt, so applySettings
// sees only the other fields; updatedAt is then read as a moment. Keys not in the table pass into
// body unchanged.
void readSettings(const json::object& projet, store::ProjectData& d, const std::string& now) {
  json::object body;
  for (const auto& [key, value] : projet) {
    std::string_view name = key;
    for (auto [internal, file] : kRenamedSettings)
      if (key == file) name = internal;
    if (name != "updatedAt") body[name] = value;
  }
  // Starts from no settings, so the record is built from the file alone. If applySettings throws,
  // fail throws too, so the next line only ever runs with d.settings set.
  checked("projet", [&] { d.settings = domain::applySettings(std::nullopt, body); });
  // Overrides the settings' updatedAt with the file's moment, or with `now` when the file has
  // none.
  d.settings->updatedAt = readMoment(projet, "updatedAt", "projet", now);
}

// Phases and milestones are read before tasks, and tasks before links, exceptions and baselines,
// because each later list checks its references against ids collected earlier. taskIds is left
// filled for the caller.
void readPlanning(const json::object& planning, store::ProjectData& d, const std::string& now, IdSet& taskIds) {
  const std::string root = "planning";
  IdSet sectionIds, milestoneIds;

  const auto& phases = listAt(planning, "phases", root + ".phases");
  for (size_t i = 0; i < phases.size(); ++i) {
    std::string path = indexed(root + ".phases", i);
    const auto& o = objectAt(phases, i, path);
    store::Section s;
    // Read outside checked, so a bad id is reported at path.id and not at the element's path.
    s.id = readId(o, path, sectionIds);
    checked(path, [&] {
      Fields f(o);
      s.name = readSectionName(f);
      s.phase = readSectionPhase(f);
      auto order = f.optInt("order");
      if (order && (*order < 0 || *order > 1000000))
        throw http::badRequest("L'ordre doit être un nombre entier positif ou nul.");
      // A phase without an order takes its index in the file; for example, the third phase gets 2.
      s.order = order.value_or(static_cast<int64_t>(i));
    });
    s.createdAt = readMoment(o, "createdAt", path, now);
    d.sections.push_back(std::move(s));
  }

  const auto& jalons = listAt(planning, "jalons", root + ".jalons");
  for (size_t i = 0; i < jalons.size(); ++i) {
    std::string path = indexed(root + ".jalons", i);
    const auto& o = objectAt(jalons, i, path);
    domain::Milestone m;
    m.id = readId(o, path, milestoneIds);
    // The same field rules as the milestone creation route, with the same true flag.
    checked(path, [&] { domain::applyMilestoneFields(m, o, true); });
    m.createdAt = readMoment(o, "createdAt", path, now);
    m.updatedAt = readMoment(o, "updatedAt", path, now);
    d.milestones.push_back(std::move(m));
  }

  const auto& taches = listAt(planning, "taches", root + ".taches");
  d.tasks.reserve(taches.size());
  for (size_t i = 0; i < taches.size(); ++i) {
    std::string path = indexed(root + ".taches", i);
    const auto& o = objectAt(taches, i, path);
    domain::Task t;
    t.id = readId(o, path, taskIds);
    // Field rules and normalisation run in one checked block, so a refusal from either is reported
    // at the task's path.
    checked(path, [&] {
      domain::applyTaskFields(t, o, true);
      domain::normaliseTask(t, domain::Completion::AsStored);
    });
    // The ids compared here are the file's own ids, collected from the phases and milestones read
    // above.
    checkReference(sectionIds, t.sectionId, path + ".sectionId", "e phase");
    checkReference(milestoneIds, t.milestoneId, path + ".milestoneId", " jalon");
    t.createdAt = readMoment(o, "createdAt", path, now);
    t.updatedAt = readMoment(o, "updatedAt", path, now);
    d.tasks.push_back(std::move(t));
  }

  const auto& dependances = listAt(planning, "dependances", root + ".dependances");
  // Refuses the same (task, awaited) pair twice. The reverse pair is a different entry: (1,2) and
  // (2,1) both pass here, and the cycle check below rejects them.
  std::set<std::pair<int64_t, int64_t>> pairs;
  std::vector<domain::DependencyEdge> edges;
  IdSet dependencyIds;
  for (size_t i = 0; i < dependances.size(); ++i) {
    std::string path = indexed(root + ".dependances", i);
    const auto& o = objectAt(dependances, i, path);
    store::Dependency dep;
    dep.id = readId(o, path, dependencyIds);
    auto task = readReference(o, "taskId", path);
    auto awaited = readReference(o, "dependsOnTaskId", path);
    if (!task) fail(path + ".taskId", "La tâche est requise.");
    if (!awaited) fail(path + ".dependsOnTaskId", "La tâche attendue est requise.");
    checkReference(taskIds, task, path + ".taskId", "e tâche");
    checkReference(taskIds, awaited, path + ".dependsOnTaskId", "e tâche");
    if (*task == *awaited) fail(path, "Une tâche ne peut pas dépendre d'elle-même.");
    if (!pairs.insert({*task, *awaited}).second) fail(path, "Cette dépendance existe déjà.");
    dep.taskId = *task;
    dep.dependsOnTaskId = *awaited;
    dep.createdAt = readMoment(o, "createdAt", path, now);
    edges.push_back({dep.taskId, dep.dependsOnTaskId});
    d.dependencies.push_back(std::move(dep));
  }
  // Every accepted link pushes exactly one edge and every refusal throws, so the edge index
  // returned is also the link's index in the file.
  if (auto closing = domain::firstCycleClosingEdge(edges))
    fail(indexed(root + ".dependances", *closing), "Cette dépendance créerait un cycle.");

  const auto& exceptions = listAt(planning, "exceptions", root + ".exceptions");
  // At most one exception per (task, date) occurrence.
  std::set<std::pair<int64_t, std::string>> occurrences;
  IdSet exceptionIds;
  for (size_t i = 0; i < exceptions.size(); ++i) {
    std::string path = indexed(root + ".exceptions", i);
    const auto& o = objectAt(exceptions, i, path);
    int64_t id = readId(o, path, exceptionIds);
    domain::RecurrenceException e;
    checked(path, [&] {
      // This assignment replaces the whole record, so the id is set only after the block.
      e = readRecurrenceExceptionFields(o);
      e.taskId = Fields(o).requiredInt("taskId", "La tâche est requise.");
    });
    e.id = id;
    // A task id is required, so this reference always has a value to check.
    checkReference(taskIds, e.taskId, path + ".taskId", "e tâche");
    // The occurrence may have left the plan since (a day no longer worked): the exception
    // is kept as it was.
    if (!occurrences.insert({e.taskId, e.date}).second)
      fail(path, "Cette occurrence a déjà une exception dans ce fichier.");
    e.createdAt = readMoment(o, "createdAt", path, now);
    d.exceptions.push_back(std::move(e));
  }

  const auto& sickDays = listAt(planning, "joursMaladie", root + ".joursMaladie");
  std::set<std::string> sickDates;
  IdSet sickIds;
  for (size_t i = 0; i < sickDays.size(); ++i) {
    std::string path = indexed(root + ".joursMaladie", i);
    const auto& o = objectAt(sickDays, i, path);
    store::SickDay s;
    s.id = readId(o, path, sickIds);
    checked(path, [&] {
      auto date = Fields(o).optText("date");
      if (!date) throw http::badRequest("La date est requise.");
      if (!domain::isDate(*date)) throw http::badRequest("La date n'est pas une date valide (aaaa-mm-jj).");
      s.date = *date;
    });
    // The same sick date may not appear twice.
    if (!sickDates.insert(s.date).second) fail(path, "Ce jour de maladie apparaît deux fois.");
    s.createdAt = readMoment(o, "createdAt", path, now);
    d.sickDays.push_back(std::move(s));
  }

  const auto& baselines = listAt(planning, "baselines", root + ".baselines");
  IdSet baselineIds;
  for (size_t i = 0; i < baselines.size(); ++i) {
    std::string path = indexed(root + ".baselines", i);
    const auto& o = objectAt(baselines, i, path);
    store::Baseline b;
    b.id = readId(o, path, baselineIds);
    checked(path, [&] {
      b.name = Fields(o).requiredText("name", "Le nom de la baseline est requis.");
      if (b.name.size() > 200) throw http::badRequest("Le nom de la baseline est trop long (200 caractères au plus).");
    });
    b.createdAt = readMoment(o, "createdAt", path, now);
    const auto& frozen = listAt(o, "tasks", path + ".tasks");
    IdSet frozenIds;
    for (size_t j = 0; j < frozen.size(); ++j) {
      std::string tpath = indexed(path + ".tasks", j);
      const auto& to = objectAt(frozen, j, tpath);
      store::BaselineTask t;
      t.id = readId(to, tpath, frozenIds);
      // A task deleted after the baseline was taken leaves its entry without a task.
      t.taskId = readReference(to, "taskId", tpath);
      // A null task id passes; a present one must name a task of this file.
      checkReference(taskIds, t.taskId, tpath + ".taskId", "e tâche");
      checked(tpath, [&] {
        Fields f(to);
        t.taskTitle = f.requiredText("taskTitle", "Le titre de la tâche est requis.");
        // Both dates are required and must be valid dates.
        for (auto [key, target] : {std::pair{"startDate", &t.startDate}, std::pair{"endDate", &t.endDate}}) {
          auto date = f.optText(key);
          if (!date || !domain::isDate(*date))
            throw http::badRequest("La date n'est pas une date valide (aaaa-mm-jj).");
          *target = *date;
        }
        t.startTime = f.optText("startTime");
        if (t.startTime && !domain::isClock(*t.startTime))
          throw http::badRequest("L'heure de début doit être au format HH:mm.");
        // An absent duration or progress counts as 0 and is then range-checked.
        t.estimatedMinutes = f.optInt("estimatedMinutes").value_or(0);
        if (t.estimatedMinutes < 0)
          throw http::badRequest("La durée estimée doit être un nombre de minutes positif ou nul.");
        t.progress = f.optInt("progress").value_or(0);
        if (t.progress < 0 || t.progress > 100)
          throw http::badRequest("L'avancement doit être un nombre entier entre 0 et 100.");
      });
      b.tasks.push_back(std::move(t));
    }
    // The count comes from the entries read and is never taken from the file.
    b.taskCount = static_cast<int64_t>(b.tasks.size());
    d.baselines.push_back(std::move(b));
  }
}

// taskIds must already hold the tasks read by readPlanning, since criterion links are checked
// against them.
void readDocumentation(const json::object& file, store::ProjectData& d, const std::string& now, const IdSet& taskIds) {
  const auto& journal = listAt(file, "journal", "journal");
  d.journal.reserve(journal.size());
  IdSet journalIds;
  for (size_t i = 0; i < journal.size(); ++i) {
    std::string path = indexed("journal", i);
    const auto& o = objectAt(journal, i, path);
    int64_t id = readId(o, path, journalIds);
    domain::JournalEntry e;
    // The record is replaced whole by the reader's result, so the id and moments are set after
    // this.
    checked(path, [&] { e = readJournalEntry(o); });
    e.id = id;
    e.createdAt = readMoment(o, "createdAt", path, now);
    e.updatedAt = readMoment(o, "updatedAt", path, now);
    d.journal.push_back(std::move(e));
  }

  const auto& risks = listAt(file, "risques", "risques");
  IdSet riskIds;
  std::set<int64_t> riskNumbers;
  for (size_t i = 0; i < risks.size(); ++i) {
    std::string path = indexed("risques", i);
    const auto& o = objectAt(risks, i, path);
    domain::Risk r;
    r.id = readId(o, path, riskIds);
    // Defaults to the index in the file; it is replaced only when the file gives an order.
    r.order = static_cast<int64_t>(i);
    checked(path, [&] {
      domain::applyRiskInput(r, readRiskInput(o), true);
      if (Fields(o).has("order")) r.order = readOrder(Fields(o));
    });
    // Read outside checked; readRiskNumber reports its own path through fail.
    r.riskNumber = readRiskNumber(o, path);
    if (r.riskNumber && !riskNumbers.insert(*r.riskNumber).second)
      fail(path + ".riskNumber", "Le numéro " + domain::riskNumberText(*r.riskNumber) + " apparaît deux fois.");
    r.createdAt = readMoment(o, "createdAt", path, now);
    r.updatedAt = readMoment(o, "updatedAt", path, now);
    d.risks.push_back(std::move(r));
  }
  // Numbers go on after the highest one the project ever gave, or at least after those it holds.
  d.lastRiskNumber = riskNumbers.empty() ? 0 : *riskNumbers.rbegin();
  if (const json::object* numbering = objectMember(file, "numerotationRisques", "numerotationRisques")) {
    Fields f(*numbering);
    std::optional<int64_t> last;
    // optInt may refuse a non-integer value; checked reports that at this path.
    checked("numerotationRisques.lastNumber", [&] { last = f.optInt("lastNumber"); });
    if (last && (*last < 0 || *last > kMaxRiskNumber))
      fail("numerotationRisques.lastNumber", "Le dernier numéro doit être un nombre entier positif ou nul.");
    d.lastRiskNumber = std::max(d.lastRiskNumber, last.value_or(0));
  }

  const auto& categories = listAt(file, "categoriesRisques", "categoriesRisques");
  IdSet categoryIds;
  std::set<std::string> names;
  for (size_t i = 0; i < categories.size(); ++i) {
    std::string path = indexed("categoriesRisques", i);
    const auto& o = objectAt(categories, i, path);
    domain::RiskCategory c;
    c.id = readId(o, path, categoryIds);
    checked(path, [&] {
      c.name = Fields(o).optText("name").value_or(std::string());
      domain::checkRiskCategoryName(c.name);
    });
    // Names are compared through categoryNameKey, so names that give the same key count as
    // duplicates.
    if (!names.insert(domain::categoryNameKey(c.name)).second)
      fail(path + ".name", "La catégorie « " + c.name + " » apparaît deux fois.");
    c.createdAt = readMoment(o, "createdAt", path, now);
    d.riskCategories.push_back(std::move(c));
  }

  const json::object* evaluation = objectMember(file, "evaluation", "evaluation");
  static const json::object noEvaluation;
  // Without an evaluation object, the criteria list is read from an empty object and is therefore
  // empty.
  const auto& criteria = listAt(evaluation ? *evaluation : noEvaluation, "criteres", "evaluation.criteres");
  IdSet criterionIds;
  std::set<std::string> codes;
  for (size_t i = 0; i < criteria.size(); ++i) {
    std::string path = indexed("evaluation.criteres", i);
    const auto& o = objectAt(criteria, i, path);
    domain::EvaluationCriterion c;
    c.id = readId(o, path, criterionIds);
    // The file carries the links as an array of the file's task ids, not the record's text.
    json::object fields = o;
    // The field rules never see the link array; the links are read below as the file's task ids.
    fields.erase("linkedTaskIds");
    checked(path, [&] { domain::applyCriterionFields(c, fields, true); });
    if (c.code && !codes.insert(*c.code).second) fail(path + ".code", "Le code " + *c.code + " apparaît deux fois.");
    // An absent or null list skips this block. An empty array still sets an empty list of links.
    if (auto* links = o.if_contains("linkedTaskIds"); links && !links->is_null()) {
      if (!links->is_array()) fail(path + ".linkedTaskIds", "Ce champ doit être une liste d'identifiants de tâches.");
      std::vector<int64_t> ids;
      for (size_t j = 0; j < links->as_array().size(); ++j) {
        const auto& v = links->as_array()[j];
        std::string lpath = indexed(path + ".linkedTaskIds", j);
        if (!v.is_int64() || v.as_int64() <= 0) fail(lpath, "La référence doit être un identifiant entier positif.");
        // Each link must name a task read from the planning section of this file.
        checkReference(taskIds, v.as_int64(), lpath, "e tâche");
        ids.push_back(v.as_int64());
      }
      c.linkedTaskIds = std::move(ids);
    }
    c.createdAt = readMoment(o, "createdAt", path, now);
    c.updatedAt = readMoment(o, "updatedAt", path, now);
    d.criteria.push_back(std::move(c));
  }

  const auto& checklist = listAt(file, "checklist", "checklist");
  IdSet itemIds;
  std::set<std::string> itemKeys;
  for (size_t i = 0; i < checklist.size(); ++i) {
    std::string path = indexed("checklist", i);
    const auto& o = objectAt(checklist, i, path);
    domain::ChecklistItem item;
    item.id = readId(o, path, itemIds);
    // Set before the fields are applied, so it is the default order, the item's index in the file.
    item.order = static_cast<int64_t>(i);
    checked(path, [&] { domain::applyChecklistFields(item, o, true); });
    // A deliverable appears once in an account's checklist.
    if (item.key && !itemKeys.insert(*item.key).second)
      fail(path + ".key", "Ce livrable figure déjà dans la checklist.");
    item.createdAt = readMoment(o, "createdAt", path, now);
    item.updatedAt = readMoment(o, "updatedAt", path, now);
    d.checklist.push_back(std::move(item));
  }

  const auto& documents = listAt(file, "documents", "documents");
  IdSet documentIds;
  for (size_t i = 0; i < documents.size(); ++i) {
    std::string path = indexed("documents", i);
    const auto& o = objectAt(documents, i, path);
    domain::Document doc;
    doc.id = readId(o, path, documentIds);
    checked(path, [&] { domain::applyDocumentFields(doc, o, true); });
    doc.createdAt = readMoment(o, "createdAt", path, now);
    doc.updatedAt = readMoment(o, "updatedAt", path, now);

    const auto& sections = listAt(o, "sections", path + ".sections");
    // Section ids are unique per document; the version snapshots below are checked against this
    // document's set only.
    IdSet sectionIds;
    for (size_t j = 0; j < sections.size(); ++j) {
      std::string spath = indexed(path + ".sections", j);
      const auto& so = objectAt(sections, j, spath);
      domain::DocumentSection s;
      s.id = readId(so, spath, sectionIds);
      s.order = static_cast<int64_t>(j);
      checked(spath, [&] { domain::applyDocumentSectionFields(s, so, true); });
      s.createdAt = readMoment(so, "createdAt", spath, now);
      s.updatedAt = readMoment(so, "updatedAt", spath, now);
      doc.sections.push_back(std::move(s));
    }

    const auto& versions = listAt(o, "versions", path + ".versions");
    IdSet versionIds;
    // A version number may appear only once within a document.
    std::set<int64_t> numbers;
    for (size_t j = 0; j < versions.size(); ++j) {
      std::string vpath = indexed(path + ".versions", j);
      const auto& vo = objectAt(versions, j, vpath);
      domain::DocumentVersion v;
      v.id = readId(vo, vpath, versionIds);
      checked(vpath, [&] {
        auto n = Fields(vo).optInt("versionNumber");
        if (!n || *n < 1) throw http::badRequest("Le numéro de version doit être un nombre entier positif.");
        v.versionNumber = *n;
      });
      if (!numbers.insert(v.versionNumber).second)
        fail(vpath + ".versionNumber", "La version " + std::to_string(v.versionNumber) + " apparaît deux fois.");
      v.createdAt = readMoment(vo, "createdAt", vpath, now);
      const auto& snapshot = listAt(vo, "sections", vpath + ".sections");
      for (size_t k = 0; k < snapshot.size(); ++k) {
        std::string kpath = indexed(vpath + ".sections", k);
        const auto& ko = objectAt(snapshot, k, kpath);
        domain::DocumentVersionSection s;
        // The section may be gone since the version was taken.
        s.sectionId = readReference(ko, "sectionId", kpath);
        checkReference(sectionIds, s.sectionId, kpath + ".sectionId", "e section du document");
        // The snapshot fields go through the section rules on a throwaway DocumentSection, and
        // five of its values are copied. The order is the file's when given, else the entry's
        // index k.
        checked(kpath, [&] {
          domain::DocumentSection copy;
          domain::applyDocumentSectionFields(copy, ko, true);
          s.title = copy.title;
          s.content = copy.content;
          s.minChars = copy.minChars;
          s.maxChars = copy.maxChars;
          s.order = Fields(ko).has("order") ? copy.order : static_cast<int64_t>(k);
        });
        v.sections.push_back(std::move(s));
      }
      doc.versions.push_back(std::move(v));
    }
    d.documents.push_back(std::move(doc));
  }
}

}  // namespace

// Keys are written in this order. projet is null when the data has no settings.
json::object projectFileJson(const store::ProjectData& d, const std::string& exportedAt) {
  json::object file;
  file["formatVersion"] = kProjectFileVersion;
  file["exportedAt"] = exportedAt;
  file["projet"] = d.settings ? json::value(settingsJson(*d.settings)) : json::value(nullptr);
  file["planning"] = planningJson(d);
  file["journal"] = journalJson(d);
  file["risques"] = risksJson(d);
  // Categories are numbered by position; no other record refers to them by id.
  json::array categories;
  for (size_t i = 0; i < d.riskCategories.size(); ++i)
    categories.push_back(json::object{
        {"id", i + 1}, {"name", d.riskCategories[i].name}, {"createdAt", d.riskCategories[i].createdAt}});
  file["categoriesRisques"] = std::move(categories);
  // Lets an import continue numbering risks after this value, even if the risks holding the higher
  // numbers are gone.
  file["numerotationRisques"] = json::object{{"lastNumber", d.lastRiskNumber}};
  file["evaluation"] = json::object{{"criteres", criteriaJson(d)}};
  file["checklist"] = checklistJson(d);
  file["documents"] = documentsJson(d);
  return file;
}

// Required fields are checked first, with one message whatever is missing. Only then is the
// version compared, so a file with every field but another formatVersion gets the
// unsupported-version error.
store::ProjectData readProjectFile(const json::object& file, const std::string& now) {
  const char* missing =
      "Fichier invalide : il manque des champs requis (formatVersion, projet.nom, projet.candidat, "
      "projet.dateDebut, projet.dateFin).";
  const auto* projet = file.if_contains("projet");
  if (!truthy(file.if_contains("formatVersion")) || !projet || !projet->is_object())
    throw ProjectFileError(missing);
  for (const char* key : {"nom", "candidat", "dateDebut", "dateFin"})
    if (!truthy(projet->as_object().if_contains(key))) throw ProjectFileError(missing);
  // at() cannot fail here: the truthy check above already found the key.
  const auto& version = file.at("formatVersion");
  // The version must be an int64 equal to kProjectFileVersion; the same number given as text
  // passes the truthy check but is refused here.
  if (!(version.is_int64() && version.as_int64() == kProjectFileVersion))
    throw ProjectFileError("Version de fichier non prise en charge.");

  store::ProjectData d;
  readSettings(projet->as_object(), d, now);
  IdSet taskIds;
  static const json::object noPlanning;
  const json::object* planning = objectMember(file, "planning", "planning");
  // Without a planning object, every planning list reads as empty and taskIds stays empty, so any
  // criterion link is refused.
  readPlanning(planning ? *planning : noPlanning, d, now, taskIds);
  // Must follow readPlanning, which fills taskIds.
  readDocumentation(file, d, now, taskIds);
  return d;
}

}  // namespace orvane::api
