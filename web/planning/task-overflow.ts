import type { WorkingHours } from '../records';
import { parseClock } from './clock';
import { buildWorkdayBounds, clampToWorkday, netCapacityOfBounds, workingMinutesBetween } from './workday';

export interface OvertimeCheck {
  hasOvertime: boolean;
  overtimeMinutes: number;
  /** Working minutes left in the first day from the task's start. */
  firstDayCapacity: number;
  /** Net working minutes of a whole day. */
  dayCapacity: number;
}

/**
 * Does a task of `estimatedMinutes` started at `startTime` (the workday start
 * when none or unreadable) fit in what is left of its first working day?
 */
export function checkOvertime(
  startTime: string | null | undefined,
  estimatedMinutes: number,
  workingHours: WorkingHours | null | undefined,
): OvertimeCheck {
  const bounds = buildWorkdayBounds(workingHours);
  const dayCapacity = netCapacityOfBounds(bounds);
  if (!(estimatedMinutes > 0)) {
    return { hasOvertime: false, overtimeMinutes: 0, firstDayCapacity: 0, dayCapacity };
  }
  const startMin = clampToWorkday(parseClock(startTime) ?? bounds.dayStartMin, bounds);
  const firstDayCapacity = workingMinutesBetween(startMin, bounds.dayEndMin, bounds.breaks);
  const overtimeMinutes = Math.max(0, estimatedMinutes - firstDayCapacity);
  return { hasOvertime: overtimeMinutes > 0, overtimeMinutes, firstDayCapacity, dayCapacity };
}
