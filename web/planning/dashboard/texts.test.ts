import { describe, expect, it } from 'vitest';
import {
  deviationText,
  deviationTone,
  gapText,
  gapTone,
  milestonePassed,
  orDash,
  periodText,
  printJobTitle,
  signed,
  windowText,
} from './texts';

describe('dates', () => {
  it.each<[string | null, string | null, string, string]>([
    ['2026-03-02', '2026-03-27', '2 mars - 27 mars 2026', '2 mars 2026 - 27 mars 2026'],
    ['2026-01-12', '2026-02-06', '12 janv. - 6 févr. 2026', '12 janv. 2026 - 6 févr. 2026'],
    [null, '2026-03-27', '—', '—'],
    ['2026-03-02', null, '—', '—'],
    ['2026-02-30', '2026-03-27', '—', '—'],
  ])('%s to %s', (start, end, period, window) => {
    expect(periodText(start, end)).toBe(period);
    expect(windowText(start, end)).toBe(window);
  });

  it('names the print job after today', () => {
    expect(printJobTitle(new Date(2026, 2, 5, 23, 59))).toBe('TPI_Dashboard_2026-03-05');
  });

  it.each<[string, string, boolean]>([
    // Midnight UTC of the date, whatever the local time zone.
    ['2026-03-10', '2026-03-10T00:00:01Z', true],
    ['2026-03-10', '2026-03-10T00:00:00Z', false],
    ['2026-03-11', '2026-03-10T23:59:59Z', false],
    ['pas une date', '2026-03-10T12:00:00Z', false],
  ])('milestone %s at %s is past: %s', (date, now, passed) => {
    expect(milestonePassed(date, new Date(now))).toBe(passed);
  });
});

describe('gap and deviation', () => {
  it.each<[number, string, string]>([
    [300, '+5 h', 'over'],
    [90, '+1.5 h', 'over'],
    [-120, '2 h', 'under'],
    [-100, '1.7 h', 'under'],
    [0, '0 h', 'even'],
  ])('gap of %i minutes', (minutes, text, tone) => {
    expect(gapText(minutes)).toBe(text);
    expect(gapTone(minutes)).toBe(tone);
  });

  it.each<[number, number, string, string]>([
    [10, 0, 'ref. 10% (+0)', 'near'],
    [35, 5, 'ref. 35% (+5)', 'near'],
    [35, 6, 'ref. 35% (+6)', 'above'],
    [20, -5, 'ref. 20% (-5)', 'near'],
    [25, -6, 'ref. 25% (-6)', 'below'],
  ])('reference %i, deviation %i', (reference, deviation, text, tone) => {
    expect(deviationText(reference, deviation)).toBe(text);
    expect(deviationTone(deviation)).toBe(tone);
  });

  it('signs and dashes', () => {
    expect([signed(20), signed(0), signed(-20)]).toEqual(['+20', '+0', '-20']);
    expect([orDash(''), orDash('  '), orDash(null), orDash('Orvane SA')]).toEqual(['—', '—', '—', 'Orvane SA']);
  });
});
