// Runs the writes of one key (one deliverable) one after another, so that the service stores
// them in the order they were made; writes of different keys run side by side.

export interface SerialQueue<K> {
  /** Starts `task` once every earlier task of `key` has settled; settles as it does. */
  run<T>(key: K, task: () => Promise<T>): Promise<T>;
  /** Tasks of `key` waiting or running. */
  pending(key: K): number;
}

export function createSerialQueue<K>(): SerialQueue<K> {
  const tails = new Map<K, Promise<unknown>>();
  const counts = new Map<K, number>();

  return {
    run<T>(key: K, task: () => Promise<T>): Promise<T> {
      counts.set(key, (counts.get(key) ?? 0) + 1);
      const previous = tails.get(key) ?? Promise.resolve();
      // A failed write does not hold back the next one.
      const result = previous.then(
        () => task(),
        () => task(),
      );
      const settled = result.then(
        () => undefined,
        () => undefined,
      );
      tails.set(key, settled);
      // The count drops before the caller hears of the outcome, so a caller that sees 0 knows
      // the key is idle.
      return result.then(
        (value) => {
          release(key, settled);
          return value;
        },
        (error: unknown) => {
          release(key, settled);
          throw error;
        },
      );
    },
    pending(key: K): number {
      return counts.get(key) ?? 0;
    },
  };

  function release(key: K, settled: Promise<unknown>): void {
    const left = (counts.get(key) ?? 1) - 1;
    if (left === 0) counts.delete(key);
    else counts.set(key, left);
    if (tails.get(key) === settled) tails.delete(key);
  }
}
