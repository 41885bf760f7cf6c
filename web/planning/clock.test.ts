import { describe, expect, it } from 'vitest';
import { formatClock, formatDuration, formatHours, parseClock } from './clock';
import { roundHalfUp, roundToTenths } from './rounding';

describe('parseClock', () => {
  it.each([
    ['07:00', 420],
    ['00:00', 0],
    ['23:59', 1439],
    ['7:05', 425],
    ['12:30', 750],
    ['24:00', null],
    ['07:60', null],
    ['07:00:00', null],
    ['7', null],
    ['', null],
    [':30', null],
    ['ab:cd', null],
    ['-1:00', null],
    ['07: 00', null],
    ['1e1:00', null],
  ] as const)('%j gives %j', (text, expected) => {
    expect(parseClock(text)).toBe(expected);
  });

  it('gives null for a missing value', () => {
    expect(parseClock(null)).toBeNull();
    expect(parseClock(undefined)).toBeNull();
  });
});

describe('formatClock', () => {
  it.each([
    [425, '07:05'],
    [0, '00:00'],
    [1439, '23:59'],
    [1439.6, '00:00'],
    [659.5, '11:00'],
    [659.4, '10:59'],
    [1440, '00:00'],
    [1500, '01:00'],
    [-30, '23:30'],
  ])('%d gives %s', (minutes, expected) => {
    expect(formatClock(minutes)).toBe(expected);
  });

  it('round-trips every minute of the day through parseClock', () => {
    for (let minute = 0; minute < 1440; minute += 1) {
      expect(parseClock(formatClock(minute))).toBe(minute);
    }
  });
});

describe('formatDuration', () => {
  it.each([
    [0, '0min'],
    [45, '45min'],
    [60, '1h'],
    [120, '2h'],
    [150, '2h 30min'],
    [570, '9h 30min'],
    [89.5, '1h 30min'],
    [-90, '-1h 30min'],
  ])('%d gives %s', (minutes, expected) => {
    expect(formatDuration(minutes)).toBe(expected);
  });
});

describe('formatHours', () => {
  it.each([
    [120, '2 h'],
    [90, '1.5 h'],
    [100, '1.7 h'],
    [0, '0 h'],
    [27, '0.5 h'], // 0.45 h: an exact half goes upward
    [3, '0.1 h'], // 0.05 h
    [66, '1.1 h'],
    [600, '10 h'],
  ])('%d minutes give %s', (minutes, expected) => {
    expect(formatHours(minutes)).toBe(expected);
  });
});

describe('roundHalfUp', () => {
  it.each([
    [2.5, 3],
    [-2.5, -2],
    [2.4999, 2],
    [-2.5001, -3],
    [0.5, 1],
    [-0.5, 0],
    [2.675 * 60, 161], // 160.49999999999997 in binary, 160.5 in decimal
    [1.1 * 60, 66],
    [0.2 * 60, 12],
  ])('%d gives %d', (value, expected) => {
    expect(roundHalfUp(value)).toBe(expected);
  });

  it.each([
    [0.45, 0.5],
    [1.25, 1.3],
    [1.349, 1.3],
  ])('%d to one decimal gives %d', (value, expected) => {
    expect(roundToTenths(value)).toBe(expected);
  });
});
