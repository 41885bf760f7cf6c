import { afterAll, describe, expect, it } from 'vitest';
import {
  calendarDaysBetween,
  DATE_FORMATS,
  formatDateFr,
  isoWeekLabel,
  normalizeDateKey,
  parseDateKey,
  toDateKey,
} from './date-keys';

// The calendar is read in local time: pin a zone with summer time so the
// cases around its changes (29 March and 25 October 2026) mean something.
// Set at load time because the case tables below build Dates when the file loads.
const previousZone = process.env.TZ;
process.env.TZ = 'Europe/Zurich';
afterAll(() => {
  process.env.TZ = previousZone;
});

describe('normalizeDateKey', () => {
  it.each<[string, string | null | undefined, string]>([
    ['a plain date stays that day', '2026-03-29', '2026-03-29'],
    ['a UTC moment late in the evening is the next local day', '2026-03-29T23:30:00Z', '2026-03-30'],
    ['an offset is honoured', '2026-03-29T00:30:00+02:00', '2026-03-28'],
    ['a moment without offset is local', '2026-10-25T02:30:00', '2026-10-25'],
    ['the midnight moment of a day is that day', '2026-05-04T00:00:00.000', '2026-05-04'],
    ['surrounding blanks are ignored', ' 2026-05-04 ', '2026-05-04'],
    ['an impossible day is unreadable', '2026-02-30', ''],
    ['free text is unreadable', 'demain', ''],
    ['the empty text', '', ''],
    ['null', null, ''],
    ['undefined', undefined, ''],
  ])('%s', (_name, value, expected) => {
    expect(normalizeDateKey(value)).toBe(expected);
  });

  it('gives the local day of a Date, and the empty text for an invalid one', () => {
    expect(normalizeDateKey(new Date(2026, 2, 29, 23, 59))).toBe('2026-03-29');
    expect(normalizeDateKey(new Date(Number.NaN))).toBe('');
  });
});

describe('toDateKey and parseDateKey', () => {
  it('zero-pads year, month and day', () => {
    const early = new Date(2026, 0, 5);
    early.setFullYear(987);
    expect(toDateKey(early)).toBe('0987-01-05');
    expect(toDateKey(new Date(2026, 8, 9))).toBe('2026-09-09');
  });

  it.each(['2026-03-29', '2026-10-25', '2024-02-29', '2026-12-31'])('%s reads as local midnight and writes back the same', (key) => {
    const date = parseDateKey(key);
    expect(date).not.toBeNull();
    expect(date?.getHours()).toBe(0);
    expect(toDateKey(date as Date)).toBe(key);
  });

  it.each(['2025-02-29', '2026-13-01', '26-01-01', '2026-1-1'])('refuses %s', (key) => {
    expect(parseDateKey(key)).toBeNull();
  });
});

describe('French date formats', () => {
  it.each([
    ['2026-02-02', DATE_FORMATS.shortWeekdayDate, 'lun. 2 févr.'],
    ['2026-02-02', DATE_FORMATS.dayHeader, 'lundi, févr. 2'],
    ['2026-08-15', DATE_FORMATS.dayMonthYear, '15 août 2026'],
    ['2026-12-01', DATE_FORMATS.dayMonth, '1 décembre'],
    ['2026-03-29', DATE_FORMATS.shortWeekday, 'dim.'],
    ['2026-07-04', DATE_FORMATS.shortMonth, 'juil.'],
  ])('%s in %s gives %s', (key, pattern, expected) => {
    expect(formatDateFr(key, pattern)).toBe(expected);
  });

  it('gives the empty text for an unreadable date', () => {
    expect(formatDateFr('n/a', DATE_FORMATS.dayMonth)).toBe('');
    expect(formatDateFr(null, DATE_FORMATS.dayMonth)).toBe('');
  });

  it.each([
    ['2026-01-01', 'S1'], // Thursday: the week holding 4 January
    ['2027-01-01', 'S53'], // Friday: still the last week of 2026
    ['2026-12-28', 'S53'],
    ['2026-03-30', 'S14'], // Monday after the spring change
  ])('ISO week of %s is %s', (key, expected) => {
    expect(isoWeekLabel(key)).toBe(expected);
  });
});

describe('calendarDaysBetween', () => {
  it.each<[string | Date, string | Date, number | null]>([
    ['2026-03-28', '2026-03-30', 2], // over the 23-hour day
    ['2026-10-24', '2026-10-26', 2], // over the 25-hour day
    ['2026-03-29', '2026-03-29', 0],
    ['2026-03-30', '2026-03-28', -2],
    [new Date(2026, 2, 29, 23, 59), new Date(2026, 2, 30, 0, 1), 1],
    ['2026-03-28', 'jamais', null],
  ])('%s → %s is %s', (from, to, expected) => {
    expect(calendarDaysBetween(from, to)).toBe(expected);
  });
});
