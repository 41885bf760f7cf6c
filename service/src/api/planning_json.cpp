#include "api/planning_json.hpp"

#include "app/context.hpp"

namespace orvane::api {

namespace json = boost::json;

namespace {

template <class T>
json::value orNull(const std::optional<T>& v) {
  return v ? json::value(*v) : json::value(nullptr);
}

}  // namespace

int64_t pathId(const Context& ctx) { return std::stoll(ctx.req.param("id")); }

json::object taskJson(const domain::Task& t) {
  return json::object{
      {"id", t.id},
      {"title", t.title},
      {"description", orNull(t.description)},
      {"sectionId", orNull(t.sectionId)},
      {"sectionName", orNull(t.sectionName)},
      {"phase", orNull(t.phase)},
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
      {"milestoneId", t.milestoneId ? json::value(std::to_string(*t.milestoneId)) : json::value(nullptr)},
      {"createdAt", t.createdAt},
      {"updatedAt", t.updatedAt},
  };
}

json::object sectionJson(const store::Section& s) {
  return json::object{{"id", s.id},
                      {"name", s.name},
                      {"phase", orNull(s.phase)},
                      {"order", s.order},
                      {"createdAt", s.createdAt}};
}

json::object dependencyJson(const store::Dependency& d) {
  return json::object{{"id", d.id}, {"taskId", d.taskId}, {"dependsOnTaskId", d.dependsOnTaskId}};
}

json::object milestoneJson(const store::Milestone& m) {
  return json::object{{"id", m.id},
                      {"name", m.name},
                      {"date", m.date},
                      {"description", orNull(m.description)},
                      {"color", m.color},
                      {"createdAt", m.createdAt},
                      {"updatedAt", m.updatedAt}};
}

json::object recurrenceExceptionJson(const store::RecurrenceException& e) {
  return json::object{{"id", e.id},
                      {"taskId", e.taskId},
                      {"date", e.date},
                      {"type", e.type},
                      {"title", orNull(e.title)},
                      {"startTime", orNull(e.startTime)},
                      {"estimatedMinutes", orNull(e.estimatedMinutes)},
                      {"status", orNull(e.status)},
                      {"progress", orNull(e.progress)}};
}

json::object baselineJson(const store::Baseline& b, bool withTasks) {
  json::object o{{"id", b.id}, {"name", b.name}, {"createdAt", b.createdAt}, {"taskCount", b.taskCount}};
  if (withTasks) {
    json::array tasks;
    tasks.reserve(b.tasks.size());
    for (const auto& t : b.tasks)
      tasks.push_back(json::object{{"id", t.id},
                                   {"taskId", orNull(t.taskId)},
                                   {"taskTitle", t.taskTitle},
                                   {"startDate", t.startDate},
                                   {"endDate", t.endDate},
                                   {"startTime", orNull(t.startTime)},
                                   {"estimatedMinutes", t.estimatedMinutes},
                                   {"progress", t.progress}});
    o["tasks"] = std::move(tasks);
  }
  return o;
}

}  // namespace orvane::api
