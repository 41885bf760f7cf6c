import { describe, expect, it } from 'vitest';
import { hourStrip, dayHeaderText } from './timescale';
import { dayRange, itemRange, windowAround } from './viewport';

describe('drawn window', () => {
  it('always covers the viewport and stays the same within one step', () => {
    for (const scroll of [0, 1, 299, 300, 301, 5000, 5299]) {
      const span = windowAround(scroll, 800, 300);
      expect(span.from).toBeLessThanOrEqual(scroll);
      expect(span.to).toBeGreaterThanOrEqual(scroll + 800 + 300 - 1);
    }
    expect(windowAround(5100, 800, 300)).toEqual(windowAround(5399, 800, 300));
    expect(windowAround(5399, 800, 300)).not.toEqual(windowAround(5400, 800, 300));
  });

  it.each([
    [{ from: 0, to: 1000 }, 960, 60, { first: 0, last: 1 }],
    [{ from: 2000, to: 2900 }, 960, 60, { first: 2, last: 3 }],
    [{ from: 0, to: 100_000 }, 960, 60, { first: 0, last: 59 }],
    [{ from: 0, to: 1000 }, 960, 0, null],
  ])('days of %o at %d px over %d days', (span, width, count, expected) => {
    expect(dayRange(span, width, count)).toEqual(expected);
  });

  it('finds the rows that meet a span', () => {
    const rows = [0, 36, 92, 148, 185, 241].map((top, i, all) => ({ top, height: (all[i + 1] ?? 297) - top }));
    expect(itemRange(rows, { from: 100, to: 190 })).toEqual({ first: 2, end: 5 });
    expect(itemRange(rows, { from: 0, to: 10 })).toEqual({ first: 0, end: 1 });
    expect(itemRange(rows, { from: 400, to: 900 })).toEqual({ first: 6, end: 6 });
    expect(itemRange([], { from: 0, to: 900 })).toEqual({ first: 0, end: 0 });
  });
});

describe('time scale texts', () => {
  it('labels each hour interval by its earlier tick, from the display start to its end', () => {
    const strip = hourStrip({ dayStartMin: 450, dayEndMin: 1140, daySpanMin: 690 });
    expect(strip.labels.map((l) => l.text)).toEqual([
      '07:30', '08:00', '09:00', '10:00', '11:00', '12:00', '13:00', '14:00', '15:00', '16:00', '17:00', '18:00',
    ]);
    expect(strip.labels[0]!.centre).toBeCloseTo(15 / 690, 9);
    expect(strip.ticks.filter((t) => t.strong).map((t) => t.minute)).toEqual([720]);
    expect(hourStrip({ dayStartMin: 0, dayEndMin: 1440, daySpanMin: 1440 }).labels.at(-1)!.text).toBe('23:00');
  });

  it.each([
    ['day', new Date(2026, 2, 16), { primary: 'lundi, mars 16', secondary: '', week: '' }],
    ['week', new Date(2026, 2, 16), { primary: 'L', secondary: '16', week: 'S12' }],
    ['week', new Date(2026, 2, 17), { primary: 'M', secondary: '17', week: '' }],
    ['month', new Date(2026, 2, 16), { primary: 'S12', secondary: '', week: '' }],
    ['month', new Date(2026, 3, 1), { primary: 'avr.', secondary: '', week: '' }],
    ['month', new Date(2026, 3, 2), { primary: '', secondary: '', week: '' }],
    ['week', new Date(2027, 0, 4), { primary: 'L', secondary: '4', week: 'S1' }],
  ] as const)('%s zoom header of %s', (zoom, date, expected) => {
    expect(dayHeaderText(date, zoom)).toEqual(expected);
  });
});
