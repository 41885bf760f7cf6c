// The shell's process commands. Loaded on demand, after an update is installed.

import { desktopBridge } from "../desktop";

/** Restarts the application on its newly installed files. */
export async function restart(): Promise<void> {
  await desktopBridge().invoke("process.restart");
}
