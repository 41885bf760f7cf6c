import { describe, expect, it } from 'vitest';
import {
  addWorkingMinutes,
  buildWorkdayBounds,
  clampToWorkday,
  defaultWorkdayBounds,
  netDayCapacity,
  workingMinutesBetween,
  type WorkdayBreak,
} from './workday';
import type { WorkingHours } from '../records';

/** Settings as they may come back from storage: partial or hand-edited. */
function stored(value: unknown): WorkingHours {
  return value as WorkingHours;
}

const eightToFive: WorkingHours = {
  morning: { start: '08:00', end: '12:00' },
  afternoon: { start: '13:00', end: '17:00' },
  breaks: [],
};

describe('buildWorkdayBounds', () => {
  it('gives the default day without working hours', () => {
    expect(buildWorkdayBounds(null)).toEqual({
      dayStartMin: 420,
      dayEndMin: 1020,
      daySpanMin: 600,
      breaks: [{ startMin: 690, endMin: 720, label: 'Pause' }],
    });
    expect(buildWorkdayBounds(undefined)).toEqual(defaultWorkdayBounds());
  });

  it('turns the gap between morning and afternoon into the lunch break', () => {
    expect(buildWorkdayBounds(eightToFive)).toEqual({
      dayStartMin: 480,
      dayEndMin: 1020,
      daySpanMin: 540,
      breaks: [{ startMin: 720, endMin: 780, label: 'Pause midi' }],
    });
  });

  it('adds no lunch break when the afternoon starts before the morning ends', () => {
    const bounds = buildWorkdayBounds({
      morning: { start: '08:00', end: '12:00' },
      afternoon: { start: '11:00', end: '17:00' },
      breaks: [],
    });
    expect(bounds.breaks).toEqual([]);
  });

  it('keeps labelled breaks sorted, labels blank ones "Pause" and ignores unreadable starts', () => {
    const bounds = buildWorkdayBounds({
      ...eightToFive,
      breaks: [
        { start: '15:00', duration: 15, label: 'Pause après-midi' },
        { start: '9h30', duration: 15, label: 'illisible' },
        { start: '10:00', duration: 15, label: '' },
      ],
    });
    expect(bounds.breaks).toEqual([
      { startMin: 600, endMin: 615, label: 'Pause' },
      { startMin: 720, endMin: 780, label: 'Pause midi' },
      { startMin: 900, endMin: 915, label: 'Pause après-midi' },
    ]);
  });

  it('reads partial stored hours without failing', () => {
    const bounds = buildWorkdayBounds(stored({ morning: { start: '08:00' } }));
    expect(bounds).toEqual({ dayStartMin: 480, dayEndMin: 1020, daySpanMin: 540, breaks: [] });
  });

  it('falls back to 07:00 and 17:00 for unreadable day limits', () => {
    const bounds = buildWorkdayBounds({ morning: { start: 'x', end: '' }, afternoon: { start: '', end: '25:00' }, breaks: [] });
    expect([bounds.dayStartMin, bounds.dayEndMin, bounds.daySpanMin, bounds.breaks.length]).toEqual([420, 1020, 600, 0]);
  });

  it('treats a missing or negative break duration as an empty break', () => {
    const bounds = buildWorkdayBounds(stored({
      ...eightToFive,
      breaks: [
        { start: '10:00', duration: null, label: 'a' },
        { start: '15:00', duration: -20, label: 'b' },
        { start: null, duration: 30, label: 'c' },
      ],
    }));
    expect(bounds.breaks.filter((b) => b.label !== 'Pause midi')).toEqual([
      { startMin: 600, endMin: 600, label: 'a' },
      { startMin: 900, endMin: 900, label: 'b' },
    ]);
    expect(netDayCapacity({ ...eightToFive, breaks: [{ start: '10:00', duration: Number.NaN, label: 'a' }] })).toBe(480);
  });
});

describe('netDayCapacity', () => {
  it.each<[string, WorkingHours | null, number]>([
    ['default day', null, 570],
    ['08:00–12:00 and 13:00–17:00', eightToFive, 480],
    [
      'two overlapping breaks count once (45 minutes, not 60)',
      { ...eightToFive, afternoon: { start: '12:00', end: '17:00' }, breaks: [
        { start: '10:00', duration: 30, label: 'a' },
        { start: '10:15', duration: 30, label: 'b' },
      ] },
      540 - 45,
    ],
    [
      'a break wholly outside the day reduces nothing',
      { ...eightToFive, breaks: [{ start: '18:00', duration: 30, label: 'soir' }] },
      480,
    ],
    [
      'a break reaching past the day end counts only inside the day',
      { ...eightToFive, breaks: [{ start: '16:30', duration: 60, label: 'fin' }] },
      450,
    ],
    [
      'a break inside the lunch gap counts once',
      { ...eightToFive, breaks: [{ start: '12:15', duration: 15, label: 'café' }] },
      480,
    ],
    [
      'an inverted day never gives a negative capacity',
      { morning: { start: '17:00', end: '18:00' }, afternoon: { start: '19:00', end: '08:00' }, breaks: [] },
      0,
    ],
  ])('%s', (_name, hours, expected) => {
    expect(netDayCapacity(hours)).toBe(expected);
  });
});

describe('workingMinutesBetween', () => {
  const breaks = defaultWorkdayBounds().breaks;
  it.each([
    [420, 1020, 570],
    [660, 750, 60],
    [700, 710, 0],
    [900, 1020, 120],
    [720, 720, 0],
    [800, 700, 0],
  ])('from %d to %d gives %d', (from, to, expected) => {
    expect(workingMinutesBetween(from, to, breaks)).toBe(expected);
  });
});

describe('addWorkingMinutes', () => {
  const defaultBreaks = defaultWorkdayBounds().breaks;
  const overlapping: WorkdayBreak[] = [
    { startMin: 600, endMin: 700, label: 'longue' },
    { startMin: 610, endMin: 650, label: 'incluse' },
  ];
  it.each<[string, number, number, readonly WorkdayBreak[], number | undefined, number]>([
    ['11:00 + 60 skips the 11:30 pause and ends at 12:30', 660, 60, defaultBreaks, undefined, 750],
    ['a start inside the pause moves to its end', 700, 30, defaultBreaks, undefined, 750],
    ['10 hours from 08:00 stop at the workday end', 480, 600, defaultBreaks, 1020, 1020],
    ['10 hours from 08:00 without cap end at 18:30', 480, 600, defaultBreaks, undefined, 1110],
    ['work that ends exactly at the pause does not jump it', 600, 90, defaultBreaks, undefined, 690],
    ['a start after every break is plain addition', 780, 45, defaultBreaks, undefined, 825],
    ['a break contained in another does not pull the end back', 590, 30, overlapping, undefined, 720],
    ['nothing to add gives the start', 660, 0, defaultBreaks, undefined, 660],
  ])('%s', (_name, start, minutes, breaks, cap, expected) => {
    expect(addWorkingMinutes(start, minutes, breaks, cap)).toBe(expected);
  });

  it('does not depend on the order the breaks are given in', () => {
    const reversed = [...overlapping].reverse();
    expect(addWorkingMinutes(590, 30, reversed)).toBe(720);
  });
});

describe('clampToWorkday', () => {
  const bounds = defaultWorkdayBounds();
  it.each([
    [300, 420],
    [420, 420],
    [800, 800],
    [1020, 1020],
    [1300, 1020],
  ])('%d gives %d', (minute, expected) => {
    expect(clampToWorkday(minute, bounds)).toBe(expected);
  });
});
