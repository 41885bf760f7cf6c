import { roundHalfUp } from './rounding';

const CLOCK_PART = /^\d{1,2}$/;

/**
 * Reads an "HH:mm" clock text into minutes after midnight.
 * Anything that is not exactly hours 0–23 and minutes 0–59 gives null
 * (so "24:00", "07:60", "7", "07:00:00" and "" are refused).
 */
export function parseClock(text: string | null | undefined): number | null {
  if (typeof text !== 'string') return null;
  const parts = text.split(':');
  if (parts.length !== 2) return null;
  const [hoursText, minutesText] = parts as [string, string];
  if (!CLOCK_PART.test(hoursText) || !CLOCK_PART.test(minutesText)) return null;
  const hours = Number(hoursText);
  const minutes = Number(minutesText);
  if (hours > 23 || minutes > 59) return null;
  return hours * 60 + minutes;
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/**
 * Writes minutes after midnight as "HH:mm". Fractional minutes are rounded,
 * a rounded 60 carries into the hour and the hour wraps at 24
 * (1439.6 gives "00:00").
 */
export function formatClock(minutes: number): string {
  if (!Number.isFinite(minutes)) return '--:--';
  let hours = Math.floor(minutes / 60);
  let rest = roundHalfUp(minutes - hours * 60);
  if (rest >= 60) {
    hours += 1;
    rest -= 60;
  }
  const wrapped = ((hours % 24) + 24) % 24;
  return `${twoDigits(wrapped)}:${twoDigits(rest)}`;
}

/** Planning screens' duration text: "0min", "45min", "2h", "2h 30min". */
export function formatDuration(minutes: number): string {
  if (!Number.isFinite(minutes)) return '0min';
  const total = roundHalfUp(minutes);
  if (total < 0) return `-${formatDuration(-total)}`;
  const hours = Math.floor(total / 60);
  const rest = total - hours * 60;
  if (hours === 0) return `${rest}min`;
  if (rest === 0) return `${hours}h`;
  return `${hours}h ${rest}min`;
}

/**
 * Hours text of the dashboard, journal and cahier des charges page:
 * "2 h" when the minutes make whole hours, otherwise one decimal ("1.5 h",
 * 100 minutes give "1.7 h").
 */
export function formatHours(minutes: number): string {
  if (!Number.isFinite(minutes)) return '0 h';
  if (minutes % 60 === 0) return `${minutes / 60} h`;
  // Tenths of an hour are minutes ÷ 6: rounding that avoids the float noise of ÷ 60 × 10.
  const tenths = roundHalfUp(minutes / 6);
  return `${(tenths / 10).toFixed(1)} h`;
}
