// Which desktop package to recommend, from the browser's user-agent text.

export type DesktopSystem = "windows" | "linux";

const HANDHELD_MARKERS = ["android", "iphone", "ipad", "ipod", "mobile"];

/** Phones and tablets get no recommendation: there is no package for them. */
export function detectSystem(userAgent: string): DesktopSystem | null {
  const ua = userAgent.toLowerCase();
  if (HANDHELD_MARKERS.some((marker) => ua.includes(marker))) return null;
  if (ua.includes("win")) return "windows";
  if (ua.includes("linux")) return "linux";
  return null;
}

/** Windows then Linux, except that the visitor's own system comes first. */
export function orderSystems(recommended: DesktopSystem | null): DesktopSystem[] {
  return recommended === "linux" ? ["linux", "windows"] : ["windows", "linux"];
}
