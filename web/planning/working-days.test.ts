import { afterAll, afterEach, describe, expect, it } from 'vitest';
import { listWorkingDays } from './working-days';

const previousZone = process.env.TZ;
process.env.TZ = 'Europe/Zurich';
afterAll(() => {
  process.env.TZ = previousZone;
});

describe('listWorkingDays', () => {
  it.each<[string, string | null, string | null, number[] | undefined, string[]]>([
    ['Friday to Monday without the weekend', '2026-03-13', '2026-03-16', [0, 6], ['2026-03-13', '2026-03-16']],
    ['Friday to Monday with no excluded day', '2026-03-13', '2026-03-16', [], ['2026-03-13', '2026-03-14', '2026-03-15', '2026-03-16']],
    ['the default excludes the weekend', '2026-03-13', '2026-03-16', undefined, ['2026-03-13', '2026-03-16']],
    ['a missing start', null, '2026-03-16', [0, 6], []],
    ['a missing end', '2026-03-13', null, [0, 6], []],
    ['an end before the start', '2026-03-16', '2026-03-13', [0, 6], []],
    ['a one-day window', '2026-03-16', '2026-03-16', [0, 6], ['2026-03-16']],
    ['only Wednesdays excluded', '2026-03-16', '2026-03-20', [3], ['2026-03-16', '2026-03-17', '2026-03-19', '2026-03-20']],
    // Summer time starts on Sunday 29 March and ends on Sunday 25 October 2026.
    ['over the spring change', '2026-03-27', '2026-03-31', [], ['2026-03-27', '2026-03-28', '2026-03-29', '2026-03-30', '2026-03-31']],
    ['over the autumn change', '2026-10-23', '2026-10-27', [], ['2026-10-23', '2026-10-24', '2026-10-25', '2026-10-26', '2026-10-27']],
    ['ending on the spring change day', '2026-03-26', '2026-03-29', [], ['2026-03-26', '2026-03-27', '2026-03-28', '2026-03-29']],
    ['moments with a time part are reduced to their day', '2026-03-27T00:00:00', '2026-03-30T23:59:59', [0, 6], ['2026-03-27', '2026-03-30']],
  ])('%s', (_name, start, end, excluded, expected) => {
    const { workingDayKeys, workingDays, dayIndexMap } = listWorkingDays(start, end, excluded);
    expect(workingDayKeys).toEqual(expected);
    expect(workingDays).toHaveLength(expected.length);
    expect([...dayIndexMap.entries()]).toEqual(expected.map((key, index) => [key, index]));
  });

  it('accepts the settings view dates (start at 00:00, end at 23:59:59 local) and gives local midnights', () => {
    const start = new Date(2026, 2, 23, 0, 0, 0);
    const end = new Date(2026, 3, 3, 23, 59, 59);
    const { workingDays, workingDayKeys } = listWorkingDays(start, end, [0, 6]);
    expect(workingDayKeys).toEqual([
      '2026-03-23', '2026-03-24', '2026-03-25', '2026-03-26', '2026-03-27',
      '2026-03-30', '2026-03-31', '2026-04-01', '2026-04-02', '2026-04-03',
    ]);
    expect(workingDays.every((day) => day.getHours() === 0 && day.getMinutes() === 0)).toBe(true);
  });

  it('covers a whole TPI window without losing or repeating a day', () => {
    const { workingDayKeys } = listWorkingDays('2026-01-01', '2026-12-31', []);
    expect(workingDayKeys).toHaveLength(365);
    expect(new Set(workingDayKeys).size).toBe(365);
  });

  describe('where summer time starts at midnight', () => {
    afterEach(() => {
      process.env.TZ = 'Europe/Zurich';
    });
    it('still lists the day whose midnight does not exist', () => {
      // In São Paulo, 4 November 2018 began at 01:00.
      process.env.TZ = 'America/Sao_Paulo';
      const { workingDayKeys } = listWorkingDays('2018-11-02', '2018-11-06', []);
      expect(workingDayKeys).toEqual(['2018-11-02', '2018-11-03', '2018-11-04', '2018-11-05', '2018-11-06']);
    });
  });
});
