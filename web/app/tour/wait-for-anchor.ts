// Waiting for a page's anchor after the tour changed page: checked once per display frame,
// given up after a time limit. The frame source and the clock are passed in, so the wait can
// run on a fake clock.

export interface FrameClock {
  requestFrame(callback: () => void): number;
  cancelFrame(handle: number): void;
  now(): number;
}

export const browserFrameClock: FrameClock = {
  requestFrame: (callback) => window.requestAnimationFrame(() => callback()),
  cancelFrame: (handle) => window.cancelAnimationFrame(handle),
  now: () => performance.now(),
};

export const ANCHOR_WAIT_MS = 2000;

export interface AnchorWait {
  /** True when the anchor appeared, false when the time ran out or the wait was cancelled. */
  done: Promise<boolean>;
  cancel(): void;
}

export function waitForAnchor(
  exists: () => boolean,
  clock: FrameClock = browserFrameClock,
  timeoutMs = ANCHOR_WAIT_MS,
): AnchorWait {
  const started = clock.now();
  let handle: number | null = null;
  let settle: (found: boolean) => void = () => {};
  const done = new Promise<boolean>((resolve) => {
    settle = (found) => {
      handle = null;
      resolve(found);
    };
  });
  const check = () => {
    let found = false;
    try {
      found = exists();
    } catch {
      // A selector that cannot be read never appears: wait out the time like a missing one.
    }
    if (found) settle(true);
    else if (clock.now() - started >= timeoutMs) settle(false);
    else handle = clock.requestFrame(check);
  };
  // The navigation that precedes the wait renders on a later frame: start checking on the next one.
  handle = clock.requestFrame(check);
  return {
    done,
    cancel() {
      if (handle !== null) clock.cancelFrame(handle);
      settle(false);
    },
  };
}
