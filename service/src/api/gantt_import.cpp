// A whole planning in one call: sections, tasks, milestones, links and exceptions of daily tasks,
// either replacing the account's planning or added to it. All of it is checked before anything
// is written, and written in one transaction: a refused import changes nothing.

#include "api/json_input.hpp"
#include "api/recurrence_exception_input.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/gantt_import.hpp"
#include "domain/rule_error.hpp"
#include "store/dependencies_repo.hpp"
#include "store/milestones_repo.hpp"
#include "store/planning_reads_repo.hpp"
#include "store/sections_repo.hpp"
#include "store/tasks_repo.hpp"

#include <algorithm>
#include <map>

namespace orvane::api {

namespace json = boost::json;

namespace {

// The list under `key`; none when missing or null (an empty list).
const json::array* listOf(const json::object& body, const char* key) {
  auto* v = body.if_contains(key);
  if (!v || v->is_null()) return nullptr;
  if (!v->is_array()) throw http::badRequest(std::string("Le champ « ") + key + " » doit être une liste.");
  return &v->as_array();
}

// Runs a reader of one element, naming the element in any refusal.
template <class Fn>
auto forElement(const std::string& label, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const http::HttpError& e) {
    throw http::HttpError(400, domain::elementError(label, e.what()));
  } catch (const domain::RuleError& e) {
    throw domain::RuleError(domain::elementError(label, e.what()), e.conflict());
  }
}

const json::object& objectOf(const json::value& v) {
  if (!v.is_object()) throw http::badRequest("L'élément doit être un objet JSON.");
  return v.as_object();
}

// The element's trimmed text under `key` when it is one, for naming the element.
std::string nameOf(const json::value& v, const char* key) {
  if (!v.is_object()) return {};
  auto* name = v.as_object().if_contains(key);
  return name && name->is_string() ? trim(name->as_string()) : std::string{};
}

domain::PlanningImport readImport(const json::object& body) {
  Fields f(body);
  domain::PlanningImport im;
  auto mode = f.optText("mode");
  if (!mode || (*mode != "replace" && *mode != "merge"))
    throw http::badRequest("Le mode d'import doit être « replace » ou « merge ».");
  im.replace = *mode == "replace";

  if (auto* list = listOf(body, "sections")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& v = (*list)[i];
      im.sections.push_back(forElement(domain::elementLabel("Section", i, nameOf(v, "name")), [&] {
        Fields s(objectOf(v));
        domain::ImportSection section;
        section.name = s.optText("name").value_or("");
        section.phase = s.optText("phase");
        section.order = s.optInt("order").value_or(static_cast<int64_t>(i));
        return section;
      }));
    }
  }

  if (auto* list = listOf(body, "milestones")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& v = (*list)[i];
      im.milestones.push_back(forElement(domain::elementLabel("Jalon", i, nameOf(v, "name")), [&] {
        domain::Milestone m;
        domain::applyMilestoneFields(m, objectOf(v), true);
        return m;
      }));
    }
  }

  if (auto* list = listOf(body, "tasks")) {
    std::map<std::optional<int64_t>, int64_t> tasksPerSection;
    im.tasks.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& v = (*list)[i];
      im.tasks.push_back(forElement(domain::elementLabel("Tâche", i, nameOf(v, "title")), [&] {
        // Stored ids in a file name records of the account that wrote it: the import links
        // by position only.
        json::object fields = objectOf(v);
        fields.erase("sectionId");
        fields.erase("milestoneId");
        domain::ImportTask t;
        auto changes = domain::applyTaskFields(t.task, fields, true);
        domain::normaliseTask(t.task, domain::Completion::ByProgress);
        Fields f(fields);
        t.sectionIndex = f.optInt("sectionIndex");
        t.milestoneIndex = f.optInt("milestoneIndex");
        // Without an order, a task follows the ones listed before it in its section.
        int64_t& count = tasksPerSection[t.sectionIndex];
        if (!changes.order) t.task.order = count;
        ++count;
        return t;
      }));
    }
  }

  if (auto* list = listOf(body, "dependencies")) {
    for (size_t i = 0; i < list->size(); ++i) {
      im.dependencies.push_back(forElement(domain::elementLabel("Dépendance", i), [&] {
        Fields d(objectOf((*list)[i]));
        domain::ImportLink link;
        link.taskIndex = d.requiredInt("taskIndex", "La tâche dépendante est requise.");
        link.dependsOnTaskIndex = d.requiredInt("dependsOnTaskIndex", "La tâche attendue est requise.");
        return link;
      }));
    }
  }

  if (auto* list = listOf(body, "recurrenceExceptions")) {
    for (size_t i = 0; i < list->size(); ++i) {
      im.recurrenceExceptions.push_back(forElement(domain::elementLabel("Exception", i), [&] {
        const auto& obj = objectOf((*list)[i]);
        domain::ImportException x;
        x.taskIndex = Fields(obj).requiredInt("taskIndex", "La tâche est requise.");
        x.exception = readRecurrenceExceptionFields(obj);
        return x;
      }));
    }
  }
  return im;
}

struct ImportCounts {
  int64_t sectionsCreated = 0, sectionsReused = 0, tasksCreated = 0, milestonesCreated = 0,
          dependenciesCreated = 0, recurrenceExceptionsCreated = 0;
};

ImportCounts writeImport(store::Database& db, int64_t account, domain::PlanningImport& im) {
  ImportCounts counts;
  if (im.replace) {
    // Tasks first: their links and exceptions go with them, baselines keep their rows.
    store::deleteAllTasks(db, account);
    store::deleteAllSections(db, account);
    // A file without milestones (a GanttProject export has none) leaves the existing ones.
    if (!im.milestones.empty()) store::deleteAllMilestones(db, account);
  }

  // Sections a merge may reuse: the stored ones, then those created by this call.
  struct Known {
    std::string folded;
    int64_t id;
  };
  std::vector<Known> known;
  if (!im.replace)
    for (const auto& s : store::listSections(db, account))
      known.push_back({domain::foldCase(trim(s.name)), s.id});

  std::vector<int64_t> sectionIds(im.sections.size());
  for (size_t i : domain::sectionStorageOrder(im.sections)) {
    const auto& s = im.sections[i];
    if (!im.replace) {
      std::string folded = domain::foldCase(s.name);
      auto it = std::find_if(known.begin(), known.end(), [&](const Known& k) { return k.folded == folded; });
      if (it != known.end()) {
        sectionIds[i] = it->id;
        ++counts.sectionsReused;
        continue;
      }
      sectionIds[i] = store::appendSection(db, account, s.name, s.phase).id;
      known.push_back({std::move(folded), sectionIds[i]});
    } else {
      sectionIds[i] = store::appendSection(db, account, s.name, s.phase).id;
    }
    ++counts.sectionsCreated;
  }

  std::vector<int64_t> milestoneIds;
  milestoneIds.reserve(im.milestones.size());
  for (auto& m : im.milestones) {
    store::insertMilestone(db, account, m);
    milestoneIds.push_back(m.id);
  }

  // Merged tasks go after the tasks their section already has, keeping their own sequence; two
  // sections of the file that fall into one stored section follow each other.
  std::map<std::optional<int64_t>, int64_t> orderBase;  // by section of the file
  std::vector<int64_t> taskIds;
  taskIds.reserve(im.tasks.size());
  for (auto& t : im.tasks) {
    t.task.sectionId = t.sectionIndex ? std::optional(sectionIds[static_cast<size_t>(*t.sectionIndex)]) : std::nullopt;
    t.task.milestoneId =
        t.milestoneIndex ? std::optional(milestoneIds[static_cast<size_t>(*t.milestoneIndex)]) : std::nullopt;
    if (!im.replace) {
      auto [it, fresh] = orderBase.try_emplace(t.sectionIndex, 0);
      if (fresh) it->second = store::nextTaskOrder(db, account, t.task.sectionId);
      t.task.order += it->second;
    }
    store::insertTask(db, account, t.task);
    taskIds.push_back(t.task.id);
  }

  for (const auto& d : im.dependencies)
    store::insertDependency(db, account, taskIds[static_cast<size_t>(d.taskIndex)],
                            taskIds[static_cast<size_t>(d.dependsOnTaskIndex)]);
  for (auto& x : im.recurrenceExceptions) {
    x.exception.taskId = taskIds[static_cast<size_t>(x.taskIndex)];
    store::putRecurrenceException(db, account, x.exception);
  }

  counts.tasksCreated = static_cast<int64_t>(im.tasks.size());
  counts.milestonesCreated = static_cast<int64_t>(im.milestones.size());
  counts.dependenciesCreated = static_cast<int64_t>(im.dependencies.size());
  counts.recurrenceExceptionsCreated = static_cast<int64_t>(im.recurrenceExceptions.size());
  return counts;
}

}  // namespace

void registerGanttImportRoutes(http::Router& router) {
  router.add("POST", "/api/gantt-import", http::Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto im = readImport(body);
    domain::checkImport(im);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto counts = db.transaction([&] { return writeImport(db, account, im); });
    return http::Response::json(200, json::object{
                                         {"sectionsCreated", counts.sectionsCreated},
                                         {"sectionsReused", counts.sectionsReused},
                                         {"tasksCreated", counts.tasksCreated},
                                         {"milestonesCreated", counts.milestonesCreated},
                                         {"dependenciesCreated", counts.dependenciesCreated},
                                         {"recurrenceExceptionsCreated", counts.recurrenceExceptionsCreated},
                                     });
  });
}

}  // namespace orvane::api
