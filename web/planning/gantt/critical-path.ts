/**
 * The critical path of the linked tasks: the chain of tasks that cannot slip
 * without pushing back the end of the whole linked plan. Only estimates and
 * links count; dates, working days and start times play no part.
 */
import type { Id, Task, TaskDependency } from '../../records';

export interface CriticalPath {
  /** Ids of the critical tasks; empty when nothing is linked or the links form a cycle. */
  critical: Set<Id>;
  /** Length of the linked plan in minutes (0 when there is none). */
  projectLength: number;
  /** True when the links form a cycle (and nothing is critical). */
  cycle: boolean;
}

const NONE: CriticalPath = Object.freeze({ critical: new Set<Id>(), projectLength: 0, cycle: false }) as CriticalPath;

function estimateOf(task: Pick<Task, 'estimatedMinutes'> | undefined): number {
  const value = task?.estimatedMinutes;
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/**
 * Orders the linked tasks (first in, first out, starting with those that wait
 * for nothing, in the order the links first name them), then runs the forward
 * and backward passes. A task is critical when its earliest and latest starts
 * are the same.
 */
export function computeCriticalPath(
  tasks: readonly Pick<Task, 'id' | 'estimatedMinutes'>[],
  dependencies: readonly Pick<TaskDependency, 'taskId' | 'dependsOnTaskId'>[],
): CriticalPath {
  const byId = new Map<Id, Pick<Task, 'id' | 'estimatedMinutes'>>();
  for (const task of tasks) byId.set(task.id, task);

  // Tasks in the order the kept links first name them (dependent before awaited), and the links between them.
  const index = new Map<Id, number>();
  const ids: Id[] = [];
  const indexOf = (id: Id): number => {
    let i = index.get(id);
    if (i === undefined) {
      i = ids.length;
      index.set(id, i);
      ids.push(id);
    }
    return i;
  };
  const links: [from: number, to: number][] = [];
  for (const dependency of dependencies) {
    if (!byId.has(dependency.taskId) || !byId.has(dependency.dependsOnTaskId)) continue;
    const to = indexOf(dependency.taskId);
    const from = indexOf(dependency.dependsOnTaskId);
    links.push([from, to]);
  }
  if (links.length === 0) return NONE;

  const count = ids.length;
  const incoming = new Int32Array(count);
  const successors: number[][] = Array.from({ length: count }, () => []);
  const predecessors: number[][] = Array.from({ length: count }, () => []);
  for (const [from, to] of links) {
    incoming[to]! += 1;
    successors[from]!.push(to);
    predecessors[to]!.push(from);
  }

  const order: number[] = [];
  for (let i = 0; i < count; i += 1) if (incoming[i] === 0) order.push(i);
  for (let head = 0; head < order.length; head += 1) {
    for (const next of successors[order[head]!]!) {
      incoming[next]! -= 1;
      if (incoming[next] === 0) order.push(next);
    }
  }
  if (order.length < count) return { critical: new Set(), projectLength: 0, cycle: true };

  const estimate = ids.map((id) => estimateOf(byId.get(id)));
  const earliestStart = new Float64Array(count);
  const earliestFinish = new Float64Array(count);
  let projectLength = 0;
  for (const i of order) {
    let start = 0;
    for (const before of predecessors[i]!) start = Math.max(start, earliestFinish[before]!);
    earliestStart[i] = start;
    earliestFinish[i] = start + estimate[i]!;
    projectLength = Math.max(projectLength, earliestFinish[i]!);
  }

  const latestStart = new Float64Array(count);
  for (let k = order.length - 1; k >= 0; k -= 1) {
    const i = order[k]!;
    let finish = projectLength;
    const after = successors[i]!;
    if (after.length > 0) {
      finish = Infinity;
      for (const next of after) finish = Math.min(finish, latestStart[next]!);
    }
    latestStart[i] = finish - estimate[i]!;
  }

  const critical = new Set<Id>();
  for (let i = 0; i < count; i += 1) {
    if (Math.abs(latestStart[i]! - earliestStart[i]!) < 0.001) critical.add(ids[i]!);
  }
  return { critical, projectLength, cycle: false };
}
