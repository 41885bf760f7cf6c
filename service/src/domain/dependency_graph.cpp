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

bool hasCycle(const std::vector<DependencyEdge>& edges) {
  // Kahn's algorithm: a graph is acyclic exactly when repeatedly removing the tasks nobody
  // waits on removes every link.
  std::unordered_map<int64_t, std::vector<int64_t>> awaitedBy;
  std::unordered_map<int64_t, size_t> waiting;  // how many links still point at each task
  for (const auto& e : edges) {
    if (e.taskId == e.dependsOnTaskId) return true;
    awaitedBy[e.taskId].push_back(e.dependsOnTaskId);
    ++waiting[e.dependsOnTaskId];
    waiting.try_emplace(e.taskId, 0);
  }
  std::vector<int64_t> free;
  for (const auto& [task, n] : waiting)
    if (n == 0) free.push_back(task);
  size_t removed = 0;
  while (!free.empty()) {
    int64_t task = free.back();
    free.pop_back();
    auto it = awaitedBy.find(task);
    if (it == awaitedBy.end()) continue;
    for (int64_t next : it->second) {
      ++removed;
      if (--waiting[next] == 0) free.push_back(next);
    }
  }
  return removed != edges.size();
}

std::optional<size_t> firstCycleClosingEdge(const std::vector<DependencyEdge>& edges) {
  if (!hasCycle(edges)) return std::nullopt;
  // The shortest prefix holding a cycle ends with the closing link: a binary search keeps this
  // at n log n checks however long the list.
  size_t low = 0, high = edges.size() - 1;  // edges[0..high] holds a cycle
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    std::vector<DependencyEdge> prefix(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(mid + 1));
    if (hasCycle(prefix)) high = mid;
    else low = mid + 1;
  }
  return high;
}

}  // namespace orvane::domain
