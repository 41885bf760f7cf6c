import { describe, expect, it } from 'vitest';
import type { TaskDependency } from '../../records';
import { computeCriticalPath } from './critical-path';

type Plan = { tasks: [id: number, minutes: number | null][]; links: [awaited: number, dependent: number][] };

function run({ tasks, links }: Plan) {
  const list = tasks.map(([id, estimatedMinutes]) => ({ id, estimatedMinutes: estimatedMinutes as number }));
  const dependencies: TaskDependency[] = links.map(([dependsOnTaskId, taskId], i) => ({ id: i + 1, taskId, dependsOnTaskId }));
  const result = computeCriticalPath(list, dependencies);
  return { critical: [...result.critical].sort((a, b) => a - b), length: result.projectLength, cycle: result.cycle };
}

describe('computeCriticalPath', () => {
  it.each<[string, Plan, { critical: number[]; length: number; cycle?: boolean }]>([
    ['A 4 h, B 2 h and C 1 h both on A: A and B, 360 minutes', { tasks: [[1, 240], [2, 120], [3, 60]], links: [[1, 2], [1, 3]] }, { critical: [1, 2], length: 360 }],
    ['a cycle A → B → A: nothing', { tasks: [[1, 240], [2, 120]], links: [[1, 2], [2, 1]] }, { critical: [], length: 0, cycle: true }],
    ['a cycle elsewhere still makes nothing critical', { tasks: [[1, 60], [2, 60], [3, 60], [4, 60]], links: [[1, 2], [3, 4], [4, 3]] }, { critical: [], length: 0, cycle: true }],
    ['no link: nothing', { tasks: [[1, 60]], links: [] }, { critical: [], length: 0 }],
    ['links to a task that no longer exists are dropped', { tasks: [[1, 60], [2, 30]], links: [[1, 9], [9, 2]] }, { critical: [], length: 0 }],
    ['unlinked tasks never take part', { tasks: [[1, 60], [2, 30], [3, 600]], links: [[1, 2]] }, { critical: [1, 2], length: 90 }],
    ['two parallel chains: only the longer is critical', { tasks: [[1, 60], [2, 60], [3, 30], [4, 30]], links: [[1, 2], [3, 4]] }, { critical: [1, 2], length: 120 }],
    ['a join waits for the latest of its inputs', { tasks: [[1, 60], [2, 180], [3, 30]], links: [[1, 3], [2, 3]] }, { critical: [2, 3], length: 210 }],
    ['two equal branches are both critical', { tasks: [[1, 60], [2, 60], [3, 60], [4, 60]], links: [[1, 2], [1, 3], [2, 4], [3, 4]] }, { critical: [1, 2, 3, 4], length: 180 }],
    ['a missing estimate counts 0', { tasks: [[1, null], [2, 60], [3, 30]], links: [[1, 2], [1, 3]] }, { critical: [1, 2], length: 60 }],
  ])('%s', (_name, plan, expected) => {
    expect(run(plan)).toEqual({ cycle: false, ...expected });
  });

  it('handles a long chain without recursion', () => {
    const tasks: [number, number][] = Array.from({ length: 5000 }, (_, i) => [i + 1, 10]);
    const links: [number, number][] = Array.from({ length: 4999 }, (_, i) => [i + 1, i + 2]);
    const result = run({ tasks, links });
    expect(result.length).toBe(50_000);
    expect(result.critical).toHaveLength(5000);
  });
});
