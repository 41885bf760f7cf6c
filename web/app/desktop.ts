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
