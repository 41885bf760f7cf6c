import { describe, expect, it } from 'vitest';
import type { BaselineTask } from '../../../records';
import { defaultWorkdayBounds } from '../../workday';
import { listWorkingDays } from '../../working-days';
import type { TimeScale } from '../geometry';
import { baselineDayShift, baselineTooltipLines, dayShiftText, deletedTaskTooltip, ghostShape, matchBaseline } from './compare';

function entry(overrides: Partial<BaselineTask>): BaselineTask {
  return {
    id: 1,
    taskId: 1,
    taskTitle: 'Maquette',
    startDate: '2026-03-16',
    endDate: '2026-03-16',
    startTime: '08:00',
    estimatedMinutes: 60,
    progress: 0,
    ...overrides,
  };
}

describe('baseline day shift', () => {
  it.each([
    ['two days later', '2026-03-18', '2026-03-16', 2, '(+2j)'],
    ['two days earlier', '2026-03-16', '2026-03-18', -2, '(-2j)'],
    ['across the change to summer time', '2026-03-31', '2026-03-27', 4, '(+4j)'],
    ['across a month end, a weekend counted in calendar days', '2026-04-06', '2026-03-30', 7, '(+7j)'],
  ])('%s', (_name, current, baseline, days, text) => {
    expect(baselineDayShift(current, baseline)).toBe(days);
    expect(dayShiftText(days)).toBe(text);
  });

  it('gives no shift for an unreadable date', () => {
    expect(baselineDayShift('', '2026-03-16')).toBeNull();
  });
});

describe('baselineTooltipLines', () => {
  it.each([
    ['same start and progress: dates only', entry({}), { startDate: '2026-03-16', progress: 0 }, { dates: '16 mars', shift: null, progress: null }],
    [
      'moved two days later, progress changed',
      entry({ endDate: '2026-03-17', progress: 20 }),
      { startDate: '2026-03-18', progress: 60 },
      { dates: '16 mars — 17 mars', shift: '(+2j)', progress: 'Progress : 20% → 60%' },
    ],
    ['moved two days earlier', entry({ startDate: '2026-03-18', endDate: '2026-03-18' }), { startDate: '2026-03-16', progress: 0 }, { dates: '18 mars', shift: '(-2j)', progress: null }],
  ])('%s', (_name, baselineEntry, task, expected) => {
    expect(baselineTooltipLines(baselineEntry, task)).toEqual(expected);
  });
});

describe('matchBaseline', () => {
  it('matches entries by task id and lists those of deleted tasks apart, in order', () => {
    const match = matchBaseline([entry({ id: 1, taskId: 5 }), entry({ id: 2, taskId: null, taskTitle: 'B' }), entry({ id: 3, taskId: null, taskTitle: 'A' })]);
    expect([...match.byTaskId.keys()]).toEqual([5]);
    expect(match.deleted.map((e) => e.taskTitle)).toEqual(['B', 'A']);
  });
});

describe('deletedTaskTooltip', () => {
  it.each([
    [entry({ taskId: null, taskTitle: 'Maquette', endDate: '2026-03-17', estimatedMinutes: 90, progress: 40 }), { title: 'Maquette', dates: 'lun. 16 mars — mar. 17 mars', duration: 'Durée : 1h 30min', progress: 'Progression : 40%' }],
    [entry({ taskId: null, taskTitle: '  ', estimatedMinutes: 120 }), { title: 'Sans titre', dates: 'lun. 16 mars', duration: 'Durée : 2h', progress: 'Progression : 0%' }],
  ])('%#', (deleted, expected) => {
    expect(deletedTaskTooltip(deleted)).toEqual(expected);
  });
});

describe('ghostShape', () => {
  const { dayIndexMap } = listWorkingDays('2026-03-16', '2026-03-27', [0, 6]);
  const scale = (dayWidth: number): TimeScale => ({ dayWidth, workday: defaultWorkdayBounds(), display: { dayStartMin: 420, dayEndMin: 1020, daySpanMin: 600 } });

  it('is cut around the break in every zoom level', () => {
    // 11:00 for 2 hours crosses the 11:30–12:00 break of the default day.
    for (const dayWidth of [960, 140, 40]) {
      const shape = ghostShape(entry({ startTime: '11:00', estimatedMinutes: 120 }), false, scale(dayWidth), dayIndexMap)!;
      expect(shape.pieces.length, `day width ${dayWidth}`).toBe(dayWidth >= 140 ? 2 : 1);
    }
  });

  it('is a 28 px box for a milestone and nothing for a day that is not worked', () => {
    expect(ghostShape(entry({ estimatedMinutes: 0 }), true, scale(960), dayIndexMap)!.box.width).toBe(28);
    expect(ghostShape(entry({ startDate: '2026-03-21', endDate: '2026-03-21' }), false, scale(960), dayIndexMap)).toBeNull();
  });
});
