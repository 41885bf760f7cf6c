#include "domain/dependency_graph.hpp"

#include <unordered_map>
#include <unordered_set>

namespace orvane::domain {

bool wouldCreateCycle(const std::vector<DependencyEdge>& edges, int64_t taskId, int64_t dependsOnTaskId) {
  if (taskId == dependsOnTaskId) return true;
  std::unordered_map<int64_t, std::vector<int64_t>> waitsFor;
  for (const auto& e : edges) waitsFor[e.taskId].push_back(e.dependsOnTaskId);

  // Walk what the awaited task waits for; reaching the dependent task means a cycle. An explicit
  // stack keeps long chains from exhausting the thread's stack.
  std::vector<int64_t> stack{dependsOnTaskId};
  std::unordered_set<int64_t> seen{dependsOnTaskId};
  while (!stack.empty()) {
    int64_t current = stack.back();
    stack.pop_back();
    auto it = waitsFor.find(current);
    if (it == waitsFor.end()) continue;
    for (int64_t next : it->second) {
      if (next == taskId) return true;
      if (seen.insert(next).second) stack.push_back(next);
    }
  }
  return false;
}

}  // namespace orvane::domain
