import { describe, expect, it } from 'vitest';
import { listWorkingDays } from '../working-days';
import { buildWorkdayBounds, defaultWorkdayBounds, type WorkdayBounds } from '../workday';
import {
  barGeometry,
  baseDayWidth,
  computeDisplayBounds,
  drawnBox,
  formatZoomFactor,
  momentX,
  pointerToMoment,
  splitAtBreaks,
  stepZoomFactor,
  titleFits,
  wheelZoomFactor,
  zoomedDayWidth,
  type PlacedTask,
  type TimeScale,
} from './geometry';

// Monday 16 to Friday 27 March 2026: ten working days with the default weekend.
const { dayIndexMap } = listWorkingDays('2026-03-16', '2026-03-27', [0, 6]);
const workday = defaultWorkdayBounds();

function task(overrides: Partial<PlacedTask & { title: string }> = {}): PlacedTask & { title: string } {
  return {
    title: 'Tâche',
    startDate: '2026-03-16',
    endDate: '2026-03-16',
    startTime: null,
    estimatedMinutes: 60,
    isMilestone: false,
    ...overrides,
  };
}

function scale(dayWidth: number, displayEnd = 1020, bounds: WorkdayBounds = workday, displayStart = bounds.dayStartMin): TimeScale {
  return { dayWidth, workday: bounds, display: { dayStartMin: displayStart, dayEndMin: displayEnd, daySpanMin: displayEnd - displayStart } };
}

describe('display bounds', () => {
  const tenHoursFromEight = task({ startTime: '08:00', estimatedMinutes: 600 });
  it.each([
    ['no task: the working day', [], false, 420, 1020],
    ['a one-day task of 10 h from 08:00 ends 18:30, so the day shows until 19:00', [tenHoursFromEight], false, 420, 1140],
    ['non-working hours shown: the whole day', [tenHoursFromEight], true, 0, 1440],
    ['a task that fits leaves the day alone', [task({ startTime: '15:00', estimatedMinutes: 120 })], false, 420, 1020],
    ['an overtime ending on a whole hour keeps that hour', [task({ startTime: '16:00', estimatedMinutes: 120 })], false, 420, 1080],
    ['tasks over several days do not widen the day', [task({ endDate: '2026-03-17', estimatedMinutes: 2000 })], false, 420, 1020],
    ['milestones do not widen the day', [task({ isMilestone: true, estimatedMinutes: 2000 })], false, 420, 1020],
    ['without start time the task starts at the workday start', [task({ estimatedMinutes: 620 })], false, 420, 1080],
    ['the end never passes midnight', [task({ startTime: '08:00', estimatedMinutes: 1200 })], false, 420, 1440],
  ] as const)('%s', (_name, tasks, showAll, start, end) => {
    expect(computeDisplayBounds(tasks, workday, showAll)).toEqual({ dayStartMin: start, dayEndMin: end, daySpanMin: end - start });
  });

  it('follows the project working hours', () => {
    const bounds = buildWorkdayBounds({
      morning: { start: '08:00', end: '12:00' },
      afternoon: { start: '13:00', end: '17:00' },
      breaks: [],
    });
    // 9 h from 08:00 with the lunch hour skipped end at 18:00 exactly.
    expect(computeDisplayBounds([task({ startTime: '08:00', estimatedMinutes: 540 })], bounds, false).dayEndMin).toBe(1080);
  });
});

describe('day width', () => {
  const display = { dayStartMin: 420, dayEndMin: 1020, daySpanMin: 600 };
  const fortyChars = 'x'.repeat(40);
  const base = { dayIndexMap, display, visibleWidth: 1420, sidebarWidth: 420 };
  it.each([
    ['day zoom, no task: 960', 'day', [], 960],
    ['day zoom, 40-character title over 60 min: 2040', 'day', [task({ title: fortyChars })], 2040],
    ['day zoom, the same title over 120 min needs half: 1020', 'day', [task({ title: fortyChars, estimatedMinutes: 120 })], 1020],
    ['day zoom, under an hour counts as an hour', 'day', [task({ title: fortyChars, estimatedMinutes: 15 })], 2040],
    ['day zoom, a task on a Saturday is ignored', 'day', [task({ title: fortyChars, startDate: '2026-03-21', endDate: '2026-03-21' })], 960],
    ['day zoom, a milestone is ignored', 'day', [task({ title: fortyChars, isMilestone: true })], 960],
    ['week zoom: 140', 'week', [task({ title: fortyChars })], 140],
    ['month zoom: the visible chart shared among 10 days', 'month', [], 100],
  ] as const)('%s', (_name, zoom, tasks, expected) => {
    expect(baseDayWidth({ ...base, zoom, tasks })).toBe(expected);
  });

  it('month zoom keeps 40 px a day at least, and 40 without working days', () => {
    expect(baseDayWidth({ ...base, zoom: 'month', tasks: [], visibleWidth: 600 })).toBe(40);
    expect(baseDayWidth({ ...base, zoom: 'month', tasks: [], dayIndexMap: new Map() })).toBe(40);
  });

  it.each([
    [140, 0.25, 35],
    [960, 1, 960],
    [960, 1.1, 1056],
    [100, 0.75, 75],
    [2040, 3, 6120],
  ])('base %d at factor %d gives %d', (base, factor, expected) => {
    expect(zoomedDayWidth(base, factor)).toBe(expected);
  });
});

describe('positions', () => {
  it.each([
    ['start of the first day', 0, 420, 0],
    ['noon of the second day', 1, 720, 960 + 480],
    ['before the workday start is held at the start', 2, 300, 1920],
    ['after the display end is held at the end', 0, 1200, 960],
  ])('%s', (_name, day, minute, x) => {
    expect(momentX(scale(960), day, minute)).toBeCloseTo(x, 9);
  });

  it.each([
    [1440, 1, 720],
    [0, 0, 420],
    [-30, 0, 420],
    [959, 0, 1020 - 600 / 960],
  ])('pointer at %d px is day %d, minute %d', (x, day, minute) => {
    const moment = pointerToMoment(scale(960), x);
    expect(moment.dayPosition).toBe(day);
    expect(moment.minute).toBeCloseTo(minute, 9);
  });

  it('a pointer in the overtime part of the day is held at the workday end', () => {
    expect(pointerToMoment(scale(720, 1140), 700).minute).toBe(1020);
  });
});

describe('bar geometry', () => {
  // 960 px for 600 displayed minutes: 1.6 px a minute, 96 px an hour.
  const day = scale(960);
  it.each([
    ['one-day task from 11:00 for 60 min skips the break and ends 12:30', task({ startTime: '11:00' }), day, 384, 144],
    ['an estimate of 0 is half an hour wide', task({ startTime: '09:00', estimatedMinutes: 0 }), day, 192, 48],
    ['a start time before the day is held at the start', task({ startTime: '05:00' }), day, 0, 96],
    ['a start time that does not read means the workday start', task({ startTime: '25:99' }), day, 0, 96],
    [
      'over two days: 2 h on Monday from 15:00, the 8 h left end Tuesday at 15:30',
      task({ startTime: '15:00', endDate: '2026-03-17', estimatedMinutes: 600 }),
      day,
      768,
      960 + 816 - 768,
    ],
    [
      'over three days: the day between holds a full 570 min',
      task({ endDate: '2026-03-18', estimatedMinutes: 570 * 2 + 60 }),
      day,
      0,
      2 * 960 + 96,
    ],
    [
      'the end date, not the estimate, decides the last day',
      task({ endDate: '2026-03-18', estimatedMinutes: 60 }),
      day,
      0,
      2 * 960,
    ],
    [
      'an estimate longer than its days stops at the last workday end',
      task({ endDate: '2026-03-17', estimatedMinutes: 5000 }),
      day,
      0,
      2 * 960,
    ],
    [
      'a one-day overtime task of 10 h from 08:00 reaches 18:30 past the 17:00 tick',
      task({ startTime: '08:00', estimatedMinutes: 600 }),
      scale(960, 1140),
      (60 / 720) * 960,
      (630 / 720) * 960,
    ],
    [
      'the same with non-working hours shown',
      task({ startTime: '08:00', estimatedMinutes: 600 }),
      scale(960, 1440, workday, 0),
      320,
      420,
    ],
  ])('%s', (_name, t, s, left, width) => {
    const geometry = barGeometry(t, s, dayIndexMap);
    expect(geometry).not.toBeNull();
    expect(geometry!.left).toBeCloseTo(left, 9);
    expect(geometry!.width).toBeCloseTo(width, 9);
    expect(geometry!.isMilestone).toBe(false);
  });

  it('a one-day task that fits is capped at the workday end', () => {
    // 570 min from 07:00 is the whole net day: it ends at 17:00, not later.
    const geometry = barGeometry(task({ estimatedMinutes: 570 }), scale(960, 1140), dayIndexMap)!;
    expect(geometry.endMin).toBe(1020);
  });

  it('a milestone stands at its start with no width', () => {
    const geometry = barGeometry(task({ isMilestone: true, startTime: '12:00', estimatedMinutes: 0 }), day, dayIndexMap);
    expect(geometry).toMatchObject({ left: 480, width: 0, isMilestone: true, startDay: 0, endDay: 0 });
  });

  it.each([
    ['a task on a Saturday', task({ startDate: '2026-03-21', endDate: '2026-03-21' })],
    ['a task ending on a Sunday', task({ endDate: '2026-03-22' })],
    ['a task before the project window', task({ startDate: '2026-03-13', endDate: '2026-03-16' })],
    ['a task with an unreadable date', task({ startDate: 'demain' })],
  ])('%s has no bar', (_name, t) => {
    expect(barGeometry(t, day, dayIndexMap)).toBeNull();
  });
});

describe('drawing adjustments', () => {
  it.each([
    ['a task bar is inset 4 px each side', { left: 100, width: 200, isMilestone: false }, { left: 104, width: 192 }],
    ['a short task bar stays 40 px wide', { left: 100, width: 30, isMilestone: false }, { left: 104, width: 40 }],
    ['a milestone is a 28 px box centred on its position', { left: 100, width: 0, isMilestone: true }, { left: 86, width: 28 }],
  ])('%s', (_name, geometry, box) => {
    expect(drawnBox(geometry)).toEqual(box);
  });
});

describe('break cut-outs', () => {
  const day = scale(960);

  it('a bar over 11:30–12:00 is drawn as two pieces with the break cut out', () => {
    const geometry = barGeometry(task({ estimatedMinutes: 570 }), day, dayIndexMap)!;
    const box = drawnBox(geometry);
    expect(box).toEqual({ left: 4, width: 952 });
    const pieces = splitAtBreaks(box, geometry, day, 50);
    // The break spans 432 to 480 px; the progress reaches 4 + 476 = 480 px.
    expect(pieces).toEqual([
      { offset: 0, width: 428, progressWidth: 428 },
      { offset: 476, width: 476, progressWidth: 0 },
    ]);
  });

  it('each day a bar covers has its break cut out', () => {
    const geometry = barGeometry(task({ endDate: '2026-03-17', estimatedMinutes: 1140 }), day, dayIndexMap)!;
    const pieces = splitAtBreaks(drawnBox(geometry), geometry, day, 0);
    expect(pieces.map((p) => Math.round(p.offset))).toEqual([0, 476, 1436]);
  });

  it.each([
    ['no break crossed: one piece', '08:00', 120, 1],
    ['a bar ending where the break starts: one piece', '10:00', 90, 1],
    ['a bar crossing the break: two pieces', '11:00', 60, 2],
    ['a bar starting at the break end: one piece', '12:00', 60, 1],
  ])('%s', (_name, startTime, estimatedMinutes, count) => {
    const geometry = barGeometry(task({ startTime, estimatedMinutes }), day, dayIndexMap)!;
    expect(splitAtBreaks(drawnBox(geometry), geometry, day, 0)).toHaveLength(count);
  });

  it('an overlap of 1 px or less is not cut', () => {
    // At 100 px a day (month zoom), a 5-minute break is 0.83 px wide.
    const bounds: WorkdayBounds = { ...workday, breaks: [{ startMin: 600, endMin: 605, label: 'Pause' }] };
    expect(splitAtBreaks({ left: 0, width: 100 }, { startDay: 0, endDay: 0 }, scale(100, 1020, bounds), 0)).toHaveLength(1);
    const wider: WorkdayBounds = { ...workday, breaks: [{ startMin: 600, endMin: 610, label: 'Pause' }] };
    expect(splitAtBreaks({ left: 0, width: 100 }, { startDay: 0, endDay: 0 }, scale(100, 1020, wider), 0)).toHaveLength(2);
  });
});

describe('title fitting', () => {
  it.each([
    ['10 characters in 60 px (5 a line, two lines)', 10, 60, true],
    ['11 characters in 60 px', 11, 60, false],
    ['4 characters need at least 48 px', 4, 48, true],
    ['fewer than 4 characters a line: no title', 2, 47, false],
  ])('%s', (_name, length, width, fits) => {
    expect(titleFits('x'.repeat(length), width)).toBe(fits);
  });
});

describe('zoom factor', () => {
  it.each([
    [1, -1, 0.75],
    [0.25, -1, 0.25],
    [3, 1, 3],
    [2.9, 1, 3],
    [0.3, -1, 0.25],
  ] as const)('from %d, button %d gives %d', (factor, direction, expected) => {
    expect(stepZoomFactor(factor, direction)).toBe(expected);
  });

  it.each([
    [1, 100, 0.9],
    [1, -100, 1.1],
    [0.3, 100, 0.25],
    [2.95, -3, 3],
    [0.7, 0, 0.7],
    [0.1 + 0.2, -1, 0.4],
  ])('wheel from %d by %d gives %d', (factor, delta, expected) => {
    expect(wheelZoomFactor(factor, delta)).toBe(expected);
  });

  it.each([
    [1, '100%'],
    [0.25, '25%'],
    [1.15, '115%'],
    [0.005 + 0.5, '51%'],
  ])('factor %d reads %s', (factor, text) => {
    expect(formatZoomFactor(factor)).toBe(text);
  });
});
