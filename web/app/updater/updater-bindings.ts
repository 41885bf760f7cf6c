// The shell's updater commands. Loaded on demand: only the desktop application ever needs them.

import { desktopBridge } from "../desktop";

/** Asks the shell for a newer release: its offer, or null when there is none. */
export function check(): Promise<unknown> {
  return desktopBridge().invoke("updater.check");
}

/**
 * Downloads, verifies and installs the offer the shell kept under `rid`. The page names the
 * offer only: the package's address and signature never leave the shell.
 */
export async function downloadAndInstall(rid: string | number, onEvent: (message: unknown) => void): Promise<void> {
  const bridge = desktopBridge();
  const channel = new bridge.Channel(onEvent);
  try {
    await bridge.invoke("updater.downloadAndInstall", { rid, onEvent: channel });
  } finally {
    channel.close?.();
  }
}
