#pragma once
// Links between tasks ("task waits for dependsOn") form a graph that must stay acyclic: a cycle
// would leave every task on it waiting for itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::domain {

struct DependencyEdge {
  int64_t taskId;           // the dependent task
  int64_t dependsOnTaskId;  // the task it waits for
};

// True when adding taskId → dependsOnTaskId to `edges` would close a cycle, that is when the
// awaited task already waits, directly or not, for the dependent one (or they are the same).
bool wouldCreateCycle(const std::vector<DependencyEdge>& edges, int64_t taskId, int64_t dependsOnTaskId);

// True when the links already hold a cycle (a task waiting for itself counts). Linear in the
// number of links, for checking a whole set at once.
bool hasCycle(const std::vector<DependencyEdge>& edges);
// The position of the first link that closes a cycle when the links are added in order, or
// none when they hold no cycle.
std::optional<size_t> firstCycleClosingEdge(const std::vector<DependencyEdge>& edges);

}  // namespace orvane::domain
