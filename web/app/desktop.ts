/**
 * Name of the command bridge object the desktop shell injects into every page of its window.
 * Its presence is how the web UI knows it runs inside the desktop application.
 */
export const DESKTOP_BRIDGE_KEY = "__ORVANE__";

/** True only inside the desktop shell; false in a browser and where there is no window. */
export function isDesktop(): boolean {
  if (typeof window === "undefined") return false;
  return (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] != null;
}

/** A progress channel the page hands to a shell command; the shell posts messages to it. */
export interface BridgeChannel {
  onmessage: ((message: unknown) => void) | null;
  close?: () => void;
}

/** The shell's command bridge as the page uses it. */
export interface DesktopBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  Channel: new (onmessage?: (message: unknown) => void) => BridgeChannel;
}

/** The command bridge; throws outside the desktop shell, where no command can be called. */
export function desktopBridge(): DesktopBridge {
  const bridge = isDesktop()
    ? ((window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] as Partial<DesktopBridge>)
    : null;
  if (!bridge || typeof bridge.invoke !== "function") {
    throw new Error("Cette action n'est disponible que dans l'application de bureau.");
  }
  return bridge as DesktopBridge;
}
