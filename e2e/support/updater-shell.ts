import type { Page } from "@playwright/test";

/** What the emulated shell answers to `updater.check`: an offer, null, or a failure's message. */
export type CheckAnswer = Record<string, unknown> | null | { fail: string };

export interface BridgeCall {
  command: string;
  /** The arguments as the real bridge sends them: JSON, a channel as `{ __channel: id }`. */
  args: Record<string, unknown>;
}

/**
 * The desktop shell's command bridge as the page sees it, with an updater the test drives:
 * check answers `answer`, a download waits until the test sends its events and ends it.
 */
export async function emulateUpdaterShell(page: Page, answer: CheckAnswer): Promise<void> {
  await page.addInitScript((initial: CheckAnswer) => {
    const channels = new Map<number, { onmessage: ((m: unknown) => void) | null }>();
    let nextChannelId = 1;
    class Channel {
      id: number;
      onmessage: ((m: unknown) => void) | null;
      constructor(onmessage?: (m: unknown) => void) {
        this.id = nextChannelId++;
        this.onmessage = typeof onmessage === "function" ? onmessage : null;
        channels.set(this.id, this);
      }
      close() {
        channels.delete(this.id);
      }
      toJSON() {
        return { __channel: this.id };
      }
    }
    const control = {
      answer: initial,
      calls: [] as { command: string; args: unknown }[],
      finishDownload: null as null | ((error?: string) => void),
      send(message: unknown) {
        for (const channel of channels.values()) channel.onmessage?.(message);
      },
    };
    async function invoke(command: string, args?: unknown) {
      control.calls.push({ command, args: JSON.parse(JSON.stringify(args ?? {})) });
      if (command === "updater.check") {
        const current = control.answer;
        if (current && typeof current === "object" && "fail" in current) throw new Error(String(current.fail));
        return current;
      }
      if (command === "updater.downloadAndInstall") {
        return new Promise((resolve, reject) => {
          control.finishDownload = (error?: string) => (error ? reject(new Error(error)) : resolve(null));
        });
      }
      return null;
    }
    Object.defineProperty(window, "__ORVANE__", {
      value: Object.freeze({ invoke, Channel, deliver: (id: number, m: unknown) => channels.get(id)?.onmessage?.(m) }),
      enumerable: false,
    });
    Object.defineProperty(window, "__updaterShell", { value: control, enumerable: false });
  }, answer);
}

type Control = {
  answer: CheckAnswer;
  calls: BridgeCall[];
  finishDownload: null | ((error?: string) => void);
  send(message: unknown): void;
};

/** Reads and drives the emulated shell of a page set up by `emulateUpdaterShell`. */
export function updaterShell(page: Page) {
  return {
    calls: () => page.evaluate(() => (window as unknown as { __updaterShell: Control }).__updaterShell.calls),
    setAnswer: (answer: CheckAnswer) =>
      page.evaluate((a) => {
        (window as unknown as { __updaterShell: Control }).__updaterShell.answer = a;
      }, answer),
    send: (message: unknown) =>
      page.evaluate((m) => (window as unknown as { __updaterShell: Control }).__updaterShell.send(m), message),
    finishDownload: (error?: string) =>
      page.evaluate((e) => {
        const shell = (window as unknown as { __updaterShell: Control }).__updaterShell;
        if (!shell.finishDownload) throw new Error("no download in progress");
        shell.finishDownload(e ?? undefined);
      }, error ?? null),
  };
}
