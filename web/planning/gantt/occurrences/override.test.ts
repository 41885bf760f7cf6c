import { describe, expect, it } from 'vitest';
import type { RecurrenceException, Task } from '../../../records';
import { makeTask } from '../../testing/fake-service';
import { minutesFromInput, occurrenceFormDefaults, overrideBody, progressFromInput, type OccurrenceForm } from './override';

const daily: Task = makeTask({ id: 3, title: 'Point quotidien', startTime: '08:00', estimatedMinutes: 15, status: 'todo', progress: 0, isRecurring: true, recurrenceRule: 'daily' });

describe('occurrence form', () => {
  it('starts from the daily task, with 60 minutes when it has no estimate', () => {
    expect(occurrenceFormDefaults(daily)).toEqual({ title: 'Point quotidien', startTime: '08:00', estimatedMinutes: '15', status: 'todo', progress: '0' });
    expect(occurrenceFormDefaults({ ...daily, estimatedMinutes: null as unknown as number, startTime: null }).estimatedMinutes).toBe('60');
  });

  it("starts from the existing override's values where it sets them", () => {
    const exception: RecurrenceException = { id: 9, taskId: 3, date: '2026-03-18', type: 'override', title: 'Point long', estimatedMinutes: 45, status: null, progress: null };
    expect(occurrenceFormDefaults(daily, exception)).toEqual({ title: 'Point long', startTime: '08:00', estimatedMinutes: '45', status: 'todo', progress: '0' });
    expect(occurrenceFormDefaults(daily, { id: 9, taskId: 3, date: '2026-03-18', type: 'skip' }).title).toBe('Point quotidien');
  });
});

describe('number fields', () => {
  it.each([
    ['30', 30],
    ['1', 1],
    ['0', 1],
    ['-5', 1],
    ['', 1],
    ['abc', 1],
    ['22.5', 23],
  ])('"Durée (min)" %s → %i', (text, minutes) => {
    expect(minutesFromInput(text)).toBe(minutes);
  });

  it.each([
    ['40', 40],
    ['0', 0],
    ['100', 100],
    ['150', 100],
    ['-3', 0],
    ['', 0],
    ['x', 0],
    ['12.5', 13],
  ])('"Progression (%%)" %s → %i', (text, progress) => {
    expect(progressFromInput(text)).toBe(progress);
  });
});

describe('overrideBody', () => {
  const unchanged = occurrenceFormDefaults(daily);
  const base = { taskId: 3, date: '2026-03-18', type: 'override' };

  it.each<[string, Partial<OccurrenceForm>, Record<string, unknown>]>([
    ['nothing changed: an override with no changed field', {}, {}],
    ['a new title, trimmed', { title: '  Point long ' }, { title: 'Point long' }],
    ['an emptied start time is sent as none', { startTime: '' }, { startTime: null }],
    ['a later start time', { startTime: '09:30' }, { startTime: '09:30' }],
    ['a duration and a status', { estimatedMinutes: '30', status: 'done' }, { estimatedMinutes: 30, status: 'done' }],
    ['a duration of 0 becomes 1', { estimatedMinutes: '0' }, { estimatedMinutes: 1 }],
    ['progress over 100 is held at 100', { progress: '180' }, { progress: 100 }],
    ['a field set back to the task value is not sent', { estimatedMinutes: '15.0', progress: 'abc' }, {}],
  ])('%s', (_name, changes, expected) => {
    expect(overrideBody({ ...unchanged, ...changes }, daily, 3, '2026-03-18')).toEqual({ ...base, ...expected });
  });
});
