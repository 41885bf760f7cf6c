import { describe, expect, it } from 'vitest';
import type { RecurrenceException, Task } from '../records';
import { expandRecurringTasks, isOccurrence } from './recurrence';
import { listWorkingDays } from './working-days';
import { makeTask } from './testing/fake-service';

function task(overrides: Partial<Task> & Pick<Task, 'id'>): Task {
  return makeTask({ startTime: '08:00', ...overrides });
}

// Two weeks of the default calendar: 16–20 and 23–27 March 2026.
const { workingDayKeys } = listWorkingDays('2026-03-16', '2026-03-27', [0, 6]);
const daily = task({ id: 7, isRecurring: true, recurrenceRule: 'daily', startDate: '2026-03-16', endDate: '2026-03-20', title: 'Stand-up' });

/** Exceptions as stored; the type is left open to show unknown kinds are ignored. */
function exception(overrides: Partial<Omit<RecurrenceException, 'type'>> & { id: number; date: string; type: string }): RecurrenceException {
  return { taskId: 7, ...overrides } as RecurrenceException;
}

describe('expandRecurringTasks', () => {
  it('replaces a daily task by one occurrence per working day, in place among the others', () => {
    const before = task({ id: 1 });
    const after = task({ id: 2 });
    const shown = expandRecurringTasks([before, daily, after], workingDayKeys);
    expect(shown.map((t) => t.id)).toEqual([1, 700000, 700001, 700002, 700003, 700004, 2]);
    expect(shown[0]).toBe(before);
    expect(shown[6]).toBe(after);
    const third = shown[3];
    expect(third).toMatchObject({
      title: 'Stand-up',
      sectionId: 1,
      startTime: '08:00',
      startDate: '2026-03-18',
      endDate: '2026-03-18',
      _parentTaskId: 7,
      _isVirtualInstance: true,
      _occurrenceDate: '2026-03-18',
    });
    expect(third && isOccurrence(third)).toBe(true);
    expect(third?._isSkipped).toBeUndefined();
  });

  it('numbers occurrences by working-day position, not by calendar day', () => {
    const secondWeek = { ...daily, startDate: '2026-03-23', endDate: '2026-03-24' };
    expect(expandRecurringTasks([secondWeek], workingDayKeys).map((t) => t.id)).toEqual([700005, 700006]);
  });

  it('flags a skipped day and applies only the fields an override sets', () => {
    const shown = expandRecurringTasks([daily], workingDayKeys, [
      exception({ id: 50, date: '2026-03-18', type: 'skip' }),
      exception({ id: 51, date: '2026-03-19', type: 'override', title: 'Démo', startTime: null, estimatedMinutes: null, status: null, progress: null }),
      exception({ id: 52, date: '2026-03-20', type: 'override', startTime: '13:00', estimatedMinutes: 30, status: 'done', progress: 100 }),
    ]);
    expect(shown).toHaveLength(5);
    const wednesday = shown[2];
    expect(wednesday).toMatchObject({ _isSkipped: true, _exceptionId: 50, title: 'Stand-up' });
    const thursday = shown[3];
    expect(thursday).toMatchObject({ _exceptionId: 51, title: 'Démo', startTime: '08:00', estimatedMinutes: 60, status: 'todo', progress: 0 });
    expect(thursday?._isSkipped).toBeUndefined();
    expect(shown[4]).toMatchObject({ _exceptionId: 52, title: 'Stand-up', startTime: '13:00', estimatedMinutes: 30, status: 'done', progress: 100 });
    // The stored task itself is never changed.
    expect(daily.title).toBe('Stand-up');
  });

  it('ignores an override status outside the four statuses', () => {
    const shown = expandRecurringTasks([daily], workingDayKeys, [
      exception({ id: 53, date: '2026-03-16', type: 'override', status: 'archived', progress: 40 }),
    ]);
    expect(shown[0]).toMatchObject({ status: 'todo', progress: 40 });
  });

  it('lets an exception on a weekend, of another task or of an unknown type change nothing', () => {
    const weekendLong = { ...daily, endDate: '2026-03-27' };
    const shown = expandRecurringTasks([weekendLong], workingDayKeys, [
      exception({ id: 60, date: '2026-03-21', type: 'skip' }),
      exception({ id: 61, taskId: 8, date: '2026-03-17', type: 'skip' }),
      exception({ id: 62, date: '2026-03-17', type: 'pause' }),
    ]);
    expect(shown).toHaveLength(10);
    expect(shown.some((t) => t._isSkipped || t._exceptionId !== undefined)).toBe(false);
  });

  it('reads exception and task dates that carry a time part', () => {
    const withMoments = { ...daily, startDate: '2026-03-17T00:00:00', endDate: '2026-03-18T00:00:00' };
    const shown = expandRecurringTasks([withMoments], workingDayKeys, [
      exception({ id: 70, date: '2026-03-18T00:00:00', type: 'skip' }),
    ]);
    expect(shown.map((t) => [t._occurrenceDate, t._isSkipped ?? false])).toEqual([
      ['2026-03-17', false],
      ['2026-03-18', true],
    ]);
  });

  it.each<[string, Pick<Task, 'isRecurring' | 'recurrenceRule'>]>([
    ['not recurring', { isRecurring: false, recurrenceRule: 'daily' }],
    ['a rule other than daily', { isRecurring: true, recurrenceRule: 'weekly' as Task['recurrenceRule'] }],
    ['no rule', { isRecurring: true, recurrenceRule: null }],
  ])('passes a task through unchanged when %s', (_name, flags) => {
    const plain: Task = { ...daily, ...flags };
    const shown = expandRecurringTasks([plain], workingDayKeys);
    expect(shown).toEqual([plain]);
    expect(shown[0]).toBe(plain);
  });

  it('gives no occurrence to a daily task outside the working days or with unreadable dates', () => {
    const outside = { ...daily, startDate: '2026-04-01', endDate: '2026-04-03' };
    const broken = { ...daily, id: 9, startDate: 'bientôt' };
    expect(expandRecurringTasks([outside, broken], workingDayKeys)).toEqual([]);
  });
});
