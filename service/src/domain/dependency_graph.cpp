#include "domain/dependency_graph.hpp"

#include <cstddef>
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
  // Kahn's method: repeatedly take away tasks nothing waits on; what can never be taken away
  // lies on a cycle.
  std::unordered_map<int64_t, std::vector<int64_t>> awaitedBy;
  std::unordered_map<int64_t, std::size_t> waiting;  // links each task still waits on
  for (const auto& e : edges) {
    awaitedBy[e.dependsOnTaskId].push_back(e.taskId);
    ++waiting[e.taskId];
    waiting.try_emplace(e.dependsOnTaskId, 0);
  }
  std::vector<int64_t> ready;
  for (const auto& [task, count] : waiting)
    if (count == 0) ready.push_back(task);
  std::size_t removed = 0;
  while (!ready.empty()) {
    int64_t task = ready.back();
    ready.pop_back();
    ++removed;
    auto it = awaitedBy.find(task);
    if (it == awaitedBy.end()) continue;
    for (int64_t next : it->second)
      if (--waiting[next] == 0) ready.push_back(next);
  }
  return removed < waiting.size();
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
