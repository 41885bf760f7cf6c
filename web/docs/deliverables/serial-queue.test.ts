import { describe, expect, it } from "vitest";
import { createSerialQueue } from "./serial-queue";

/** A task whose end the test decides. */
function controlled<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("createSerialQueue", () => {
  it("starts a key's next task only after the previous one settled, even when it failed", async () => {
    const queue = createSerialQueue<number>();
    const started: string[] = [];
    const first = controlled<string>();
    const second = controlled<string>();
    const a = queue.run(1, () => (started.push("a"), first.promise));
    const b = queue.run(1, () => (started.push("b"), second.promise));
    const c = queue.run(1, async () => (started.push("c"), "c"));
    await flush();
    expect(started).toEqual(["a"]);
    expect(queue.pending(1)).toBe(3);

    first.reject(new Error("500"));
    await expect(a).rejects.toThrow("500");
    await flush();
    expect(started).toEqual(["a", "b"]);

    second.resolve("b");
    await expect(b).resolves.toBe("b");
    await expect(c).resolves.toBe("c");
    expect(started).toEqual(["a", "b", "c"]);
    expect(queue.pending(1)).toBe(0);
  });

  it("runs different keys side by side", async () => {
    const queue = createSerialQueue<number>();
    const slow = controlled<void>();
    const started: number[] = [];
    void queue.run(1, () => (started.push(1), slow.promise));
    const other = queue.run(2, async () => (started.push(2), "done"));
    await expect(other).resolves.toBe("done");
    expect(started).toEqual([1, 2]);
    expect(queue.pending(1)).toBe(1);
    expect(queue.pending(2)).toBe(0);
    slow.resolve();
  });

  it("counts a task queued before the previous one's outcome is heard", async () => {
    const queue = createSerialQueue<number>();
    const first = controlled<void>();
    const seen: number[] = [];
    const a = queue.run(1, () => first.promise).then(() => seen.push(queue.pending(1)));
    void queue.run(1, async () => undefined);
    first.resolve();
    await a;
    // The second task is still waiting or running when the first one's caller looks.
    expect(seen).toEqual([1]);
  });
});
