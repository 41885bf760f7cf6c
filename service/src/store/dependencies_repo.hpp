#pragma once
// Links between tasks of one account.

#include "domain/dependency_graph.hpp"
#include "store/db.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

struct Dependency {
  int64_t id = 0;
  int64_t taskId = 0;
  int64_t dependsOnTaskId = 0;
  std::string createdAt;  // filled by the project file's reads only
};

std::vector<Dependency> listDependencies(Database& db, int64_t accountId);
std::vector<domain::DependencyEdge> dependencyEdges(Database& db, int64_t accountId);
bool dependencyExists(Database& db, int64_t accountId, int64_t taskId, int64_t dependsOnTaskId);
Dependency insertDependency(Database& db, int64_t accountId, int64_t taskId, int64_t dependsOnTaskId);
bool deleteDependency(Database& db, int64_t accountId, int64_t id);

}  // namespace orvane::store
