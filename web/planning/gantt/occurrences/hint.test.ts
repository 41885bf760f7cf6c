import { afterEach, describe, expect, it, vi } from 'vitest';
import { markRecurrenceHintSeen, recurrenceHintSeen, RECURRENCE_HINT_EVENT, RECURRENCE_HINT_KEY, resetRecurrenceHintForTests } from './hint';

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  resetRecurrenceHintForTests();
});

describe('recurrence hint', () => {
  it('is shown until the pointer first leaves an occurrence, then stored and announced once', () => {
    resetRecurrenceHintForTests();
    expect(recurrenceHintSeen()).toBe(false);
    const heard = vi.fn();
    window.addEventListener(RECURRENCE_HINT_EVENT, heard);
    markRecurrenceHintSeen();
    markRecurrenceHintSeen();
    window.removeEventListener(RECURRENCE_HINT_EVENT, heard);
    expect(recurrenceHintSeen()).toBe(true);
    expect(localStorage.getItem(RECURRENCE_HINT_KEY)).toBe('1');
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it('starts hidden when the key already holds "1", and only "1"', () => {
    localStorage.setItem(RECURRENCE_HINT_KEY, '1');
    resetRecurrenceHintForTests();
    expect(recurrenceHintSeen()).toBe(true);
    localStorage.setItem(RECURRENCE_HINT_KEY, 'true');
    resetRecurrenceHintForTests();
    expect(recurrenceHintSeen()).toBe(false);
  });

  it('ignores storage errors', () => {
    resetRecurrenceHintForTests();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    expect(() => markRecurrenceHintSeen()).not.toThrow();
    expect(recurrenceHintSeen()).toBe(true);
  });
});
