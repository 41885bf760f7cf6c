import { useEffect, useRef, useState, type RefObject } from "react";

export const COUNT_DURATION_MS = 2000;

/** The figure shown after `elapsed` ms: the whole part of the elapsed share of the target. */
export function countValue(elapsed: number, target: number, duration = COUNT_DURATION_MS): number {
  const share = Math.min(Math.max(elapsed / duration, 0), 1);
  return Math.floor(share * target);
}

/**
 * Counts each target up from 0 the first time 30 % of the element is visible, and never again.
 * Without an intersection observer (very old browsers) the final figures are shown at once.
 */
export function useCountUp<T extends Element>(targets: readonly number[]): { ref: RefObject<T | null>; values: number[] } {
  const ref = useRef<T | null>(null);
  const [values, setValues] = useState(() => targets.map(() => 0));
  const targetsKey = targets.join(",");

  useEffect(() => {
    const element = ref.current;
    const goals = targetsKey.split(",").map(Number);
    if (!element) return;
    if (typeof IntersectionObserver === "undefined") {
      setValues(goals);
      return;
    }
    let frame = 0;
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        const start = performance.now();
        const tick = (now: number) => {
          const elapsed = now - start;
          setValues(goals.map((goal) => countValue(elapsed, goal)));
          if (elapsed < COUNT_DURATION_MS) frame = requestAnimationFrame(tick);
        };
        frame = requestAnimationFrame(tick);
      },
      { threshold: 0.3 },
    );
    observer.observe(element);
    return () => {
      observer.disconnect();
      cancelAnimationFrame(frame);
    };
  }, [targetsKey]);

  return { ref, values };
}
