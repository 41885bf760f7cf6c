#pragma once
// JSON forms of the planning records, as the web UI reads them: camelCase keys, numeric ids,
// null for empty optional values.

#include "domain/task_rules.hpp"
#include "http/message.hpp"
#include "store/dependencies_repo.hpp"
#include "store/milestones_repo.hpp"
#include "store/planning_reads_repo.hpp"
#include "store/sections_repo.hpp"
#include "store/tasks_repo.hpp"

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace orvane {
struct Context;
}

namespace orvane::api {

// The {id} of the request's path (the router only lets positive integers through).
int64_t pathId(const Context& ctx);

// Tasks are written straight into the answer's text: the list is the planning's hottest read,
// and building a JSON tree of a thousand objects first costs several times the query.
void appendTaskJson(std::string& out, const domain::TaskView& t);
http::Response taskResponse(int status, const domain::Task& t);
// Every task of the account in planning order.
http::Response tasksResponse(store::Database& db, int64_t accountId);
boost::json::object sectionJson(const store::Section& s);
boost::json::object dependencyJson(const store::Dependency& d);
boost::json::object milestoneJson(const store::Milestone& m);
boost::json::object recurrenceExceptionJson(const store::RecurrenceException& e);
boost::json::object baselineJson(const store::Baseline& b, bool withTasks);

}  // namespace orvane::api
