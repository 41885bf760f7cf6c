import { describe, expect, it } from 'vitest';
import type { Section } from '../../records';
import { listWorkingDays } from '../working-days';
import { buildWorkdayBounds, defaultWorkdayBounds } from '../workday';
import type { SnapStep } from './constants';
import {
  cardPosition,
  cardTimeText,
  drawnEstimate,
  drawnTaskBody,
  drawPoint,
  drawTargetAt,
  finishDrawing,
  ghostFor,
  ghostVisible,
  type DrawPoint,
} from './draw-create';
import { EMPTY_FILTERS } from './filters';
import type { TimeScale } from './geometry';
import { buildSectionBlocks, layoutBlock, verticalLayout } from './layout';

const { workingDayKeys, dayIndexMap } = listWorkingDays('2026-03-16', '2026-03-27', [0, 6]);
const workday = defaultWorkdayBounds();
const dayZoom: TimeScale = { dayWidth: 960, workday, display: { dayStartMin: 420, dayEndMin: 1020, daySpanMin: 600 } };

function x(day: number, minute: number, scale: TimeScale = dayZoom): number {
  return day * scale.dayWidth + ((minute - 420) / 600) * scale.dayWidth;
}

const point = (day: number, minute: number): DrawPoint => ({ day, minute });

describe('points of a drawing', () => {
  it.each<[string, number, SnapStep, DrawPoint]>([
    ['16:30 snaps to 17:00 with a step of 60', x(1, 990), 60, point(1, 1020)],
    ['16:20 snaps to 16:30 with a step of 30', x(1, 980), 30, point(1, 990)],
    ['free: the exact minute', x(2, 517.5), 0, point(2, 517.5)],
    ['left of the grid: the first day at the workday start', -300, 60, point(0, 420)],
    ['past the last day: the last day', x(12, 600), 60, point(9, 600)],
  ])('%s', (_name, at, step, expected) => {
    expect(drawPoint(dayZoom, at, step, workingDayKeys.length)).toEqual(expected);
  });

  it('keeps a snapped minute inside the working day', () => {
    // In a day from 07:20 to 16:45, 16:40 would snap to 17:00 and 07:20 to 07:00.
    const bounds = buildWorkdayBounds({ morning: { start: '07:20', end: '12:00' }, afternoon: { start: '12:45', end: '16:45' }, breaks: [] });
    const scale: TimeScale = { dayWidth: 960, workday: bounds, display: { dayStartMin: 440, dayEndMin: 1005, daySpanMin: 565 } };
    expect(drawPoint(scale, 950, 60, 10).minute).toBe(1005);
    expect(drawPoint(scale, 0, 60, 10).minute).toBe(440);
  });
});

describe('the section under a press', () => {
  const sections: Section[] = [
    { id: 1, name: 'Analyse', phase: null, order: 0 },
    { id: 2, name: 'Tests', phase: null, order: 1 },
    { id: 3, name: 'Fermée', phase: null, order: 2 },
  ];
  const blocks = buildSectionBlocks(sections, [], EMPTY_FILTERS);
  const layouts = blocks.map((block) => layoutBlock(block, dayZoom, dayIndexMap));
  const collapsed = new Set([3]);
  // Analyse 0–92 (36 + one empty track), separator, Tests 93–185, Fermée 186–222.
  const vertical = verticalLayout(layouts, collapsed, 0);

  it.each<[string, number, string | null]>([
    ['the header row of a block is not a track', 20, null],
    ['the first pixel of its track area', 36, 'Analyse'],
    ['the last pixel of the block', 91, 'Analyse'],
    ['the next block', 93 + 36, 'Tests'],
    ['a collapsed block has no track area', 186 + 36 + 1, null],
    ['below every block', 1000, null],
  ])('%s', (_name, y, expected) => {
    expect(drawTargetAt(layouts, vertical, collapsed, y)?.sectionName ?? null).toBe(expected);
  });

  it('gives the block top for the ghost', () => {
    expect(drawTargetAt(layouts, vertical, collapsed, 130)).toEqual({ sectionId: 2, sectionName: 'Tests', blockTop: 93 });
  });
});

describe('the ghost', () => {
  it('spans the points in order, 8 pixels below the track area, with its clock texts when wide', () => {
    const ghost = ghostFor(dayZoom, 'day', point(0, 600), point(0, 480), 93);
    expect(ghost).toEqual({ ghostLeft: 96, ghostWidth: 192, ghostTop: 93 + 36 + 8, label: '08:00 → 10:00' });
  });

  it.each([
    ['under 80 pixels in day zoom: no text', 'day', point(0, 480), point(0, 525), null],
    ['week zoom never shows text', 'week', point(0, 480), point(3, 525), null],
    ['over several days', 'day', point(1, 900), point(0, 540), '09:00 → 15:00'],
  ] as const)('%s', (_name, zoom, a, b, label) => {
    expect(ghostFor({ ...dayZoom, dayWidth: zoom === 'week' ? 140 : 960 }, zoom, a, b, 0).label).toBe(label);
  });

  it('is not drawn under 4 pixels', () => {
    expect([0, 3.9, 4].map((ghostWidth) => ghostVisible({ ghostWidth }))).toEqual([false, false, true]);
  });
});

describe('the proposed task', () => {
  it.each<[string, DrawPoint, DrawPoint, boolean, object]>([
    ['a click at 16:30 (snapped to 17:00) takes the last hour of the day', point(2, 1020), point(2, 1020), false, { startTime: '16:00', estimatedMinutes: 60, startDate: '2026-03-18', endDate: '2026-03-18' }],
    ['a click at 09:00 takes the next hour', point(0, 540), point(0, 540), false, { startTime: '09:00', estimatedMinutes: 60 }],
    ['a click at 16:30 with free snapping keeps 30 minutes', point(0, 990), point(0, 990), false, { startTime: '16:30', estimatedMinutes: 30 }],
    ['a click at 16:50 (free) leaves under 15 minutes: the last hour', point(0, 1010), point(0, 1010), false, { startTime: '16:00', estimatedMinutes: 60 }],
    ['a click at 11:00 deducts the break in its hour', point(0, 660), point(0, 660), false, { startTime: '11:00', estimatedMinutes: 30 }],
    ['11:00 to 13:00 on one day: 90 minutes', point(0, 660), point(0, 780), true, { startTime: '11:00', estimatedMinutes: 90 }],
    ['drawn backwards, the same', point(0, 780), point(0, 660), true, { startTime: '11:00', estimatedMinutes: 90 }],
    ['10:00 to 10:05 is stretched to 15 minutes', point(0, 600), point(0, 605), true, { startTime: '10:00', estimatedMinutes: 15 }],
    ['Monday 15:00 to Wednesday 09:00', point(0, 900), point(2, 540), true, { startDate: '2026-03-16', endDate: '2026-03-18', startTime: '15:00', estimatedMinutes: 120 + 570 + 120 }],
    ['Wednesday 09:00 back to Monday 15:00', point(2, 540), point(0, 900), true, { startDate: '2026-03-16', endDate: '2026-03-18', estimatedMinutes: 810 }],
    ['Monday 17:00 to Tuesday 07:00 still makes 15 minutes', point(0, 1020), point(1, 420), true, { estimatedMinutes: 15 }],
  ])('%s', (_name, pressed, released, moved, expected) => {
    expect(finishDrawing(pressed, released, moved, workday, workingDayKeys)).toMatchObject(expected);
  });

  it('proposes nothing without working days', () => {
    expect(finishDrawing(point(0, 600), point(0, 600), false, workday, [])).toBeNull();
  });

  it('deducts every break inside the stretch, lunch included', () => {
    const bounds = buildWorkdayBounds({
      morning: { start: '08:00', end: '12:00' },
      afternoon: { start: '13:00', end: '17:00' },
      breaks: [{ start: '10:00', duration: 15, label: 'Pause matin' }],
    });
    // 09:00–14:00: 300 minutes less 15 and 60.
    expect(drawnEstimate(point(0, 540), point(0, 840), bounds)).toBe(225);
    // Over three days: 14:00–17:00 (180), a full day (465), 08:00–10:30 (135).
    expect(drawnEstimate(point(0, 840), point(2, 630), bounds)).toBe(180 + 465 + 135);
  });
});

describe('the card', () => {
  it.each([
    ['aligned with the ghost', 300, 2000, 300],
    ['kept 8 pixels inside the right edge', 1900, 2000, 2000 - 240 - 8],
    ['kept 8 pixels inside the left edge', 2, 2000, 8],
  ])('%s', (_name, ghostLeft, gridWidth, left) => {
    expect(cardPosition({ ghostLeft, ghostTop: 137 }, gridWidth)).toEqual({ left, top: 137 + 42 });
  });

  it.each([
    ['one day', { start: point(0, 660), startDate: '2026-03-16', endDate: '2026-03-16', estimatedMinutes: 90 }, '11:00 → 12:30'],
    [
      'several days: plain clock arithmetic and both dates',
      { start: point(0, 900), startDate: '2026-03-16', endDate: '2026-03-18', estimatedMinutes: 810 },
      '15:00 → 24:00 (2026-03-16 — 2026-03-18)',
    ],
    ['the end of the day reads 24:00', { start: point(0, 1380), startDate: '2026-03-16', endDate: '2026-03-16', estimatedMinutes: 60 }, '23:00 → 24:00'],
  ])('time text over %s', (_name, proposal, expected) => {
    expect(cardTimeText(proposal)).toBe(expected);
  });

  it('creates with the trimmed title, or "Nouvelle tâche"', () => {
    const proposal = finishDrawing(point(0, 660), point(0, 780), true, workday, workingDayKeys)!;
    expect(drawnTaskBody(proposal, 4, '  Maquette  ')).toEqual({
      title: 'Maquette',
      sectionId: 4,
      status: 'todo',
      startDate: '2026-03-16',
      endDate: '2026-03-16',
      startTime: '11:00',
      estimatedMinutes: 90,
    });
    expect(drawnTaskBody(proposal, 4, '   ').title).toBe('Nouvelle tâche');
  });
});
