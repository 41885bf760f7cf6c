import { useEffect, useState } from 'react';
import { TODAY_REFRESH_MS } from './constants';

/** The current moment, refreshed every 30 seconds (the today line needs no finer step). */
export function useNow(periodMs: number = TODAY_REFRESH_MS): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(new Date()), periodMs);
    return () => window.clearInterval(timer);
  }, [periodMs]);
  return now;
}
