import { describe, expect, it } from 'vitest';
import type { Task } from '../../records';
import { makeTask } from '../testing/fake-service';
import { listWorkingDays } from '../working-days';
import { defaultWorkdayBounds } from '../workday';
import type { SnapStep } from './constants';
import {
  canDrag,
  dragDistance,
  draggedBox,
  dragStateFor,
  moveResult,
  reachesThreshold,
  resizeResult,
  snapMinute,
} from './drag';
import type { TimeScale } from './geometry';
import { buildSectionBlocks, layoutBlock, type GanttTask, type PlacedBar } from './layout';
import { EMPTY_FILTERS } from './filters';

// Monday 16 to Friday 27 March 2026: ten working days; Friday 20 is position 4.
const { workingDayKeys, dayIndexMap } = listWorkingDays('2026-03-16', '2026-03-27', [0, 6]);
const workday = defaultWorkdayBounds();
// Day zoom on the default day: 960 px for 600 minutes, 1.6 px a minute.
const dayZoom: TimeScale = { dayWidth: 960, workday, display: { dayStartMin: 420, dayEndMin: 1020, daySpanMin: 600 } };
const weekZoom: TimeScale = { ...dayZoom, dayWidth: 140 };

/** x of minute `minute` of working day `day` in day zoom. */
function x(day: number, minute: number, scale: TimeScale = dayZoom): number {
  return day * scale.dayWidth + ((minute - 420) / 600) * scale.dayWidth;
}

function placed(overrides: Partial<Task>, scale: TimeScale = dayZoom): PlacedBar {
  const task = makeTask({ id: 5, startTime: '08:00', ...overrides }) as GanttTask;
  const [block] = buildSectionBlocks([{ id: 1, name: 'Analyse', phase: null, order: 0 }], [task], EMPTY_FILTERS);
  return layoutBlock(block!, scale, dayIndexMap).tracks[0]!.first;
}

describe('snapping', () => {
  it.each<[number, SnapStep, number]>([
    [870, 60, 900], // 14:30 → 15:00, the half goes upward
    [869, 60, 840],
    [885, 30, 900], // 14:45 → 15:00
    [517.5, 15, 525], // 08:37:30 → 08:45
    [517.4, 15, 510],
    [482.5, 0, 482.5], // free: unchanged
  ])('%s minutes with a step of %s give %s', (minute, step, expected) => {
    expect(snapMinute(minute, step)).toBe(expected);
  });
});

describe('drag distance', () => {
  const state = { startMouseX: 300, startScrollLeft: 1000 };
  it.each([
    ['pointer moved right', 310, 1000, 10],
    ['pointer still, chart scrolled by 200', 300, 1200, 200],
    ['pointer moved left while the chart scrolled right', 290, 1003, -7],
  ])('%s', (_name, pointerX, scrollLeft, expected) => {
    expect(dragDistance(state, pointerX, scrollLeft)).toBe(expected);
  });

  it('becomes a drag at 4 pixels either way', () => {
    expect([3, 3.9, 4, -4, -3.5].map(reachesThreshold)).toEqual([false, false, true, true, false]);
  });
});

describe('which bars may be dragged', () => {
  it.each<[string, Partial<GanttTask>, 'move' | 'resize', 'day' | 'week' | 'month', boolean]>([
    ['a task moves in day zoom', {}, 'move', 'day', true],
    ['a task stretches in week zoom', {}, 'resize', 'week', true],
    ['nothing moves in month zoom', {}, 'move', 'month', false],
    ['a milestone moves', { isMilestone: true }, 'move', 'day', true],
    ['a milestone never stretches', { isMilestone: true }, 'resize', 'day', false],
    ['an occurrence never moves', { _isVirtualInstance: true, _parentTaskId: 1 }, 'move', 'day', false],
    ['an occurrence never stretches', { _isVirtualInstance: true, _parentTaskId: 1 }, 'resize', 'week', false],
  ])('%s', (_name, overrides, mode, zoom, expected) => {
    expect(canDrag({ ...makeTask({ id: 1 }), ...overrides } as GanttTask, mode, zoom)).toBe(expected);
  });

  it('measures a task from its drawn box and a milestone from its exact position', () => {
    const task = dragStateFor(placed({}), 'move', 50, 0);
    // 08:00 is at 96 px; the drawn box starts 4 px later and is 8 px narrower (96 → 88).
    expect([task.barLeft, task.barWidth]).toEqual([100, 88]);
    const milestone = dragStateFor(placed({ isMilestone: true, estimatedMinutes: 0, startTime: '14:00' }), 'move', 50, 0);
    expect([milestone.barLeft, milestone.barWidth]).toEqual([x(0, 840), 0]);
  });
});

describe('result of a move', () => {
  const tenHours = placed({ estimatedMinutes: 600 });
  const state = dragStateFor(tenHours, 'move', 0, 0);
  const to = (target: number) => target - state.barLeft;

  it.each<[string, number, SnapStep, Partial<Task>, object]>([
    ['10 hours to Friday 15:00 end on the following Monday', to(x(4, 900)), 60, {}, { startDate: '2026-03-20', startTime: '15:00', endDate: '2026-03-23' }],
    ['10 hours from 14:30 snap to 15:00 (half upward)', to(x(4, 870)), 60, {}, { startDate: '2026-03-20', startTime: '15:00', endDate: '2026-03-23' }],
    ['10 hours at 07:00 fill the day exactly', to(x(2, 420)), 60, {}, { startDate: '2026-03-18', startTime: '07:00', endDate: '2026-03-18' }],
    ['past the last working day the task stays on it, end included', to(x(14, 600)), 60, { estimatedMinutes: 1800 }, { startDate: '2026-03-27', endDate: '2026-03-27' }],
    ['before the first day it starts at the workday start', -5000, 60, {}, { startDate: '2026-03-16', startTime: '07:00', endDate: '2026-03-16' }],
    ['a full day and a minute at 07:00 reach a third day', to(x(0, 420)), 60, { estimatedMinutes: 1201 }, { startDate: '2026-03-16', endDate: '2026-03-18' }],
    ['free snapping keeps the minute', to(x(1, 517)), 0, { estimatedMinutes: 60 }, { startDate: '2026-03-17', startTime: '08:37', endDate: '2026-03-17' }],
    ['a 15-minute step', to(x(1, 517)), 15, { estimatedMinutes: 60 }, { startDate: '2026-03-17', startTime: '08:30', endDate: '2026-03-17' }],
  ])('%s', (_name, distance, step, overrides, expected) => {
    const result = moveResult({ ...state, task: { ...state.task, ...overrides } }, distance, dayZoom, workingDayKeys, step);
    expect(result).toMatchObject(expected);
    // The estimate is sent unchanged.
    expect(result!.estimatedMinutes).toBe(overrides.estimatedMinutes ?? 600);
  });

  it('keeps a milestone on one day', () => {
    const milestone = dragStateFor(placed({ isMilestone: true, estimatedMinutes: 0 }), 'move', 0, 0);
    expect(moveResult(milestone, x(3, 1000) - milestone.barLeft, dayZoom, workingDayKeys, 60)).toEqual({
      startDate: '2026-03-19',
      endDate: '2026-03-19',
      startTime: '17:00',
      estimatedMinutes: 0,
    });
  });

  it('works on the week scale', () => {
    const bar = placed({ estimatedMinutes: 120 }, weekZoom);
    const drag = dragStateFor(bar, 'move', 0, 0);
    expect(moveResult(drag, x(2, 720, weekZoom) - drag.barLeft, weekZoom, workingDayKeys, 60)).toMatchObject({
      startDate: '2026-03-18',
      startTime: '12:00',
      endDate: '2026-03-18',
    });
  });

  it('gives nothing without working days', () => {
    expect(moveResult(state, 10, dayZoom, [], 60)).toBeNull();
  });
});

describe('result of a resize', () => {
  // A one-day task from 08:00: drawn from 100 px, 88 px wide.
  const bar = placed({ estimatedMinutes: 60 });
  const state = dragStateFor(bar, 'resize', 0, 0);
  const endAt = (target: number) => target - (state.barLeft + state.barWidth);

  it.each<[string, number, SnapStep, Partial<Task>, object]>([
    // The drawn box starts 2.5 minutes after 08:00: 780 − 482.5 = 297.5, to the nearest minute.
    ['an end at 13:00 stores 298 minutes, the break included', endAt(x(0, 780)), 60, {}, { endDate: '2026-03-16', estimatedMinutes: 298 }],
    ['an end at 12:40 snaps to 13:00', endAt(x(0, 760)), 60, {}, { endDate: '2026-03-16', estimatedMinutes: 298 }],
    ['free snapping', endAt(x(0, 760)), 0, {}, { endDate: '2026-03-16', estimatedMinutes: 278 }],
    ['two days later at 10:00', endAt(x(2, 600)), 60, {}, { endDate: '2026-03-18', estimatedMinutes: 1318 }],
    ['the next day at 07:00 counts the rest of the first day', endAt(x(1, 430)), 60, {}, { endDate: '2026-03-17', estimatedMinutes: 538 }],
    ['past the last day the bar ends with it', endAt(x(15, 600)), 60, {}, { endDate: '2026-03-27', estimatedMinutes: 538 + 8 * 600 + 600 }],
  ])('%s', (_name, distance, step, overrides, expected) => {
    const result = resizeResult({ ...state, task: { ...state.task, ...overrides } }, distance, dayZoom, workingDayKeys, step);
    expect(result).toMatchObject({ startDate: '2026-03-16', startTime: '08:00', ...expected });
  });

  it('keeps at least a twentieth of a day and 15 minutes', () => {
    // From 08:50 the drawn box starts at 532.5; the narrowest bar (48 px) ends at 562.5, snapped back to 09:00.
    const late = dragStateFor(placed({ startTime: '08:50' }), 'resize', 0, 0);
    expect(resizeResult(late, -5000, dayZoom, workingDayKeys, 60)).toMatchObject({ endDate: '2026-03-16', estimatedMinutes: 15 });
    expect(resizeResult(late, -5000, dayZoom, workingDayKeys, 0)).toMatchObject({ endDate: '2026-03-16', estimatedMinutes: 30 });
  });

  it('sends the workday start as start time when the task has none', () => {
    const untimed = dragStateFor(placed({ startTime: null }), 'resize', 0, 0);
    expect(resizeResult(untimed, 100, dayZoom, workingDayKeys, 60)).toMatchObject({ startTime: '07:00' });
  });
});

describe('the dragged bar as drawn', () => {
  it.each([
    ['a move shifts the box', 'move', 120, { left: 220, width: 88 }],
    ['a resize widens it', 'resize', 120, { left: 100, width: 208 }],
    ['a resize never goes under a twentieth of a day', 'resize', -500, { left: 100, width: 48 }],
  ] as const)('%s', (_name, mode, distance, expected) => {
    expect(draggedBox({ left: 100, width: 88 }, mode, distance, 960)).toEqual(expected);
  });
});
