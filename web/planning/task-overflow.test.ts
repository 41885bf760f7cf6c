import { describe, expect, it } from 'vitest';
import { checkOvertime } from './task-overflow';

const eightToFive = {
  morning: { start: '08:00', end: '12:00' },
  afternoon: { start: '13:00', end: '17:00' },
  breaks: [],
};

describe('checkOvertime', () => {
  it.each([
    ['4 h from 15:00 on the default day', '15:00', 240, null, { hasOvertime: true, overtimeMinutes: 120, firstDayCapacity: 120, dayCapacity: 570 }],
    ['no start time starts at 07:00', null, 240, null, { hasOvertime: false, overtimeMinutes: 0, firstDayCapacity: 570, dayCapacity: 570 }],
    ['10 h from 08:00 overflow by 90 minutes', '08:00', 600, null, { hasOvertime: true, overtimeMinutes: 90, firstDayCapacity: 510, dayCapacity: 570 }],
    ['a start before the day is clamped to its start', '05:00', 570, null, { hasOvertime: false, overtimeMinutes: 0, firstDayCapacity: 570, dayCapacity: 570 }],
    ['a start after the day leaves no capacity', '18:00', 30, null, { hasOvertime: true, overtimeMinutes: 30, firstDayCapacity: 0, dayCapacity: 570 }],
    ['an unreadable start counts as the day start', '8h', 600, null, { hasOvertime: true, overtimeMinutes: 30, firstDayCapacity: 570, dayCapacity: 570 }],
    ['zero effort never overflows', '16:59', 0, null, { hasOvertime: false, overtimeMinutes: 0, firstDayCapacity: 0, dayCapacity: 570 }],
    ['custom hours with the lunch gap', '11:00', 360, eightToFive, { hasOvertime: true, overtimeMinutes: 60, firstDayCapacity: 300, dayCapacity: 480 }],
    ['exactly filling the rest of the day is not overtime', '13:00', 240, eightToFive, { hasOvertime: false, overtimeMinutes: 0, firstDayCapacity: 240, dayCapacity: 480 }],
  ] as const)('%s', (_name, start, minutes, hours, expected) => {
    expect(checkOvertime(start, minutes, hours)).toEqual(expected);
  });
});
