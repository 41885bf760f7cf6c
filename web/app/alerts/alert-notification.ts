// The system notification raised when the number of alerts changes, where the browser has one.

import { notificationBody, type Alert } from "./alert-rules";

/** The part of the browser's `Notification` the bell uses. */
export interface NotificationApi {
  readonly permission: NotificationPermission;
  requestPermission(): Promise<NotificationPermission>;
  new (title: string, options?: NotificationOptions): unknown;
}

export function browserNotificationApi(): NotificationApi | undefined {
  return typeof window !== "undefined" && "Notification" in window ? (window.Notification as NotificationApi) : undefined;
}

/** A notification is due each time the count changes to a number above zero. */
export function notificationDue(previousCount: number | null, count: number): boolean {
  return count > 0 && count !== previousCount;
}

/**
 * Asks for the permission while it is undecided, then shows the notification when it is granted.
 * Never throws: a refused or missing facility simply shows nothing. Answers whether one was shown.
 */
export async function showAlertNotification(alerts: readonly Alert[], api = browserNotificationApi()): Promise<boolean> {
  const body = notificationBody(alerts);
  if (!api || body === null) return false;
  try {
    let permission = api.permission;
    if (permission === "default") permission = await api.requestPermission();
    if (permission !== "granted") return false;
    new api("Orvane", { body, icon: "/favicon.ico" });
    return true;
  } catch (error) {
    console.warn("[alerts] notification failed:", error);
    return false;
  }
}
