// Alerts of the bell: tasks not done whose end date has come, and critical tasks not done.

import type { Task } from "../../records";
import { parseDateKey } from "../../planning/date-keys";

export type AlertType = "overdue" | "critical";

export interface Alert {
  id: string;
  type: AlertType;
  title: string;
  message: string;
}

export const ALERT_MESSAGES: Readonly<Record<AlertType, string>> = {
  overdue: "En retard - date de fin dépassée",
  critical: "Priorité critique - non terminée",
};

export const ALERT_BADGES: Readonly<Record<AlertType, string>> = {
  overdue: "En retard",
  critical: "Critique",
};

/**
 * A task is overdue once the start of its end date (local midnight) lies before `now`, so from
 * its end date onwards; a critical one raises its own alert. A task can have both; dismissed ids
 * are left out.
 */
export function computeAlerts(tasks: readonly Task[], now: Date, dismissed: ReadonlySet<string>): Alert[] {
  const alerts: Alert[] = [];
  const moment = now.getTime();
  for (const task of tasks) {
    if (task.status === "done") continue;
    const endDay = parseDateKey(task.endDate);
    if (endDay && endDay.getTime() < moment) {
      alerts.push({ id: `overdue-${task.id}`, type: "overdue", title: task.title, message: ALERT_MESSAGES.overdue });
    }
    if (task.priority === "critical") {
      alerts.push({ id: `critical-${task.id}`, type: "critical", title: task.title, message: ALERT_MESSAGES.critical });
    }
  }
  return alerts.filter((alert) => !dismissed.has(alert.id));
}

/** The stored list of hidden alert ids; anything unreadable counts as none. */
export function parseDismissedIds(raw: string | null): string[] {
  if (!raw) return [];
  try {
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter((id): id is string => typeof id === "string") : [];
  } catch {
    return [];
  }
}

/** "Aucune alerte en cours", "1 alerte", "3 alertes". */
export function alertCountText(count: number): string {
  if (count === 0) return "Aucune alerte en cours";
  return `${count} ${count > 1 ? "alertes" : "alerte"}`;
}

/** Body of the system notification: "Alertes: 2 en retard, 1 critique"; null with no alert. */
export function notificationBody(alerts: readonly Alert[]): string | null {
  const overdue = alerts.filter((a) => a.type === "overdue").length;
  const critical = alerts.filter((a) => a.type === "critical").length;
  const parts: string[] = [];
  if (overdue > 0) parts.push(`${overdue} en retard`);
  if (critical > 0) parts.push(`${critical} ${critical > 1 ? "critiques" : "critique"}`);
  return parts.length ? `Alertes: ${parts.join(", ")}` : null;
}
