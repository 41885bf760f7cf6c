// A stand-in for the shell's command bridge in tests: records every command, lets each test
// answer them when it chooses, and delivers progress messages through the channels passed.

import { vi } from "vitest";
import { DESKTOP_BRIDGE_KEY } from "../desktop";

export interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export interface Call {
  command: string;
  args: Record<string, unknown> | undefined;
  answer: Deferred<unknown>;
}

export class FakeChannel {
  closed = false;
  constructor(public onmessage: ((message: unknown) => void) | null = null) {}
  close() {
    this.closed = true;
  }
  send(message: unknown) {
    if (!this.closed) this.onmessage?.(message);
  }
}

export class FakeBridge {
  readonly calls: Call[] = [];
  readonly Channel = FakeChannel;
  readonly invoke = vi.fn((command: string, args?: Record<string, unknown>) => {
    const answer = deferred<unknown>();
    this.calls.push({ command, args, answer });
    return answer.promise;
  });

  install(): this {
    (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] = this;
    return this;
  }

  static remove() {
    delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY];
  }

  callsOf(command: string): Call[] {
    return this.calls.filter((call) => call.command === command);
  }

  /** The latest call of a command, waiting for it to arrive (bindings load asynchronously). */
  async next(command: string, count = 1): Promise<Call> {
    await vi.waitFor(() => {
      if (this.callsOf(command).length < count) throw new Error(`${command} not called ${count} time(s)`);
    });
    return this.callsOf(command)[count - 1]!;
  }

  /** The progress channel handed to the latest download. */
  channelOf(call: Call): FakeChannel {
    const channel = call.args?.onEvent;
    if (!(channel instanceof FakeChannel)) throw new Error("no progress channel passed");
    return channel;
  }
}

export const OFFER = {
  version: "3.3.0",
  body: "Nouveau tableau de bord\nCorrections du Gantt\nTroisième ligne",
  date: "2026-05-01T10:00:00Z",
  currentVersion: "3.2.2",
  rawJson: { version: "3.3.0", platforms: { "linux-x86_64": { url: "https://exemple.invalid/o.tar.gz", signature: "c2ln" } } },
  rid: 17,
};
