import { afterEach, describe, expect, it, vi } from "vitest";
import type { Task } from "../../records";
import { browserNotificationApi, notificationDue, showAlertNotification, type NotificationApi } from "./alert-notification";
import { alertCountText, computeAlerts, notificationBody, parseDismissedIds, type Alert } from "./alert-rules";
import { DISMISSED_ALERTS_KEY, dismissAlert, readDismissedAlerts, subscribeDismissedAlerts } from "./dismissed-alerts";

function task(id: number, fields: Partial<Task>): Task {
  return {
    id,
    title: `Tâche ${id}`,
    sectionId: 1,
    sectionName: "Analyse",
    status: "todo",
    priority: "medium",
    startDate: "2026-03-02",
    endDate: "2026-03-10",
    startTime: null,
    estimatedMinutes: 60,
    progress: 0,
    assignee: null,
    isMilestone: false,
    isRecurring: false,
    recurrenceRule: null,
    order: 0,
    ...fields,
  };
}

// Tuesday 10 March 2026, local time.
const NOW = new Date(2026, 2, 10, 14, 30);
const NONE = new Set<string>();

describe("alerts", () => {
  it.each([
    ["ended yesterday", { endDate: "2026-03-09" }, ["overdue-1"]],
    ["ends today", { endDate: "2026-03-10" }, ["overdue-1"]],
    ["ends tomorrow", { endDate: "2026-03-11" }, []],
    ["ended but done", { endDate: "2026-03-01", status: "done" }, []],
    ["ended, blocked", { endDate: "2026-03-01", status: "blocked" }, ["overdue-1"]],
    ["critical, ends later", { endDate: "2026-03-20", priority: "critical" }, ["critical-1"]],
    ["critical and overdue", { endDate: "2026-03-02", priority: "critical" }, ["overdue-1", "critical-1"]],
    ["critical but done", { endDate: "2026-03-02", priority: "critical", status: "done" }, []],
    ["high priority, ends later", { endDate: "2026-03-20", priority: "high" }, []],
    ["unreadable end date", { endDate: "2026-02-30" }, []],
  ] as const)("a task that %s", (_case, fields, ids) => {
    expect(computeAlerts([task(1, fields as Partial<Task>)], NOW, NONE).map((a) => a.id)).toEqual(ids);
  });

  it("counts a task ending today as overdue from midnight on", () => {
    const tasks = [task(1, { endDate: "2026-03-10" })];
    expect(computeAlerts(tasks, new Date(2026, 2, 10, 0, 0, 0, 1), NONE)).toHaveLength(1);
    expect(computeAlerts(tasks, new Date(2026, 2, 9, 23, 59, 59, 999), NONE)).toHaveLength(0);
  });

  it("gives each alert the task title, its message, and keeps list order", () => {
    const alerts = computeAlerts(
      [task(4, { title: "Maquette", endDate: "2026-03-02", priority: "critical" }), task(2, { title: "Tests", endDate: "2026-03-03" })],
      NOW,
      NONE,
    );
    expect(alerts).toEqual([
      { id: "overdue-4", type: "overdue", title: "Maquette", message: "En retard - date de fin dépassée" },
      { id: "critical-4", type: "critical", title: "Maquette", message: "Priorité critique - non terminée" },
      { id: "overdue-2", type: "overdue", title: "Tests", message: "En retard - date de fin dépassée" },
    ]);
  });

  it("hiding one of a task's two alerts leaves the other", () => {
    const tasks = [task(7, { endDate: "2026-03-02", priority: "critical" })];
    expect(computeAlerts(tasks, NOW, new Set(["overdue-7"])).map((a) => a.id)).toEqual(["critical-7"]);
    expect(computeAlerts(tasks, NOW, new Set(["critical-7"])).map((a) => a.id)).toEqual(["overdue-7"]);
  });

  it.each([
    [null, []],
    ["", []],
    ["not json", []],
    ['{"overdue-1": true}', []],
    ['"overdue-1"', []],
    ['["overdue-1", 3, null, "critical-2"]', ["overdue-1", "critical-2"]],
  ])("reads the stored hidden ids %j as %j", (raw, ids) => {
    expect(parseDismissedIds(raw)).toEqual(ids);
  });

  it.each([
    [0, "Aucune alerte en cours"],
    [1, "1 alerte"],
    [2, "2 alertes"],
    [12, "12 alertes"],
  ])("%i alert(s): %s", (count, text) => {
    expect(alertCountText(count)).toBe(text);
  });
});

function alerts(overdue: number, critical: number): Alert[] {
  return [
    ...Array.from({ length: overdue }, (_, i) => ({ id: `overdue-${i}`, type: "overdue" as const, title: "", message: "" })),
    ...Array.from({ length: critical }, (_, i) => ({ id: `critical-${i}`, type: "critical" as const, title: "", message: "" })),
  ];
}

describe("system notification", () => {
  it.each([
    [2, 1, "Alertes: 2 en retard, 1 critique"],
    [1, 3, "Alertes: 1 en retard, 3 critiques"],
    [0, 2, "Alertes: 2 critiques"],
    [4, 0, "Alertes: 4 en retard"],
    [0, 0, null],
  ])("%i overdue and %i critical: %j", (overdue, critical, body) => {
    expect(notificationBody(alerts(overdue, critical))).toBe(body);
  });

  it.each([
    [null, 2, true],
    [0, 1, true],
    [1, 2, true],
    [2, 1, true],
    [2, 2, false],
    [3, 0, false],
    [null, 0, false],
  ])("from %j to %i alerts: due %j", (previous, count, due) => {
    expect(notificationDue(previous, count)).toBe(due);
  });

  function fakeApi(permission: NotificationPermission, answer: NotificationPermission = permission) {
    const shown: [string, NotificationOptions | undefined][] = [];
    const requestPermission = vi.fn(async () => answer);
    const Api = function (this: unknown, title: string, options?: NotificationOptions) {
      shown.push([title, options]);
    } as unknown as NotificationApi;
    Object.assign(Api, { permission, requestPermission });
    return { Api, shown, requestPermission };
  }

  it.each([
    ["granted", "granted", false, true],
    ["default", "granted", true, true],
    ["default", "denied", true, false],
    ["denied", "denied", false, false],
  ] as const)("permission %s (answer %s): asked %j, shown %j", async (permission, answer, asked, shownOne) => {
    const { Api, shown, requestPermission } = fakeApi(permission, answer);
    expect(await showAlertNotification(alerts(1, 2), Api)).toBe(shownOne);
    expect(requestPermission).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(shown).toEqual(shownOne ? [["Orvane", { body: "Alertes: 1 en retard, 2 critiques", icon: "/favicon.ico" }]] : []);
  });

  it("shows nothing and does not throw without the facility or when it fails", async () => {
    expect(await showAlertNotification(alerts(1, 0), undefined)).toBe(false);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const broken = fakeApi("default");
    broken.requestPermission.mockRejectedValue(new Error("blocked"));
    expect(await showAlertNotification(alerts(1, 0), broken.Api)).toBe(false);
    expect(warn).toHaveBeenCalled();
    warn.mockRestore();
  });

  it("finds no facility where the browser has none", () => {
    const saved = (window as { Notification?: unknown }).Notification;
    delete (window as { Notification?: unknown }).Notification;
    expect(browserNotificationApi()).toBeUndefined();
    if (saved) (window as { Notification?: unknown }).Notification = saved;
  });
});

describe("hidden alerts storage", () => {
  afterEach(() => window.localStorage.clear());

  it("adds an id once, tells this window, and keeps the set while nothing changes", () => {
    const listener = vi.fn();
    const unsubscribe = subscribeDismissedAlerts(listener);
    dismissAlert("overdue-3");
    dismissAlert("overdue-3");
    dismissAlert("critical-3");
    unsubscribe();
    expect(JSON.parse(window.localStorage.getItem(DISMISSED_ALERTS_KEY) ?? "")).toEqual(["overdue-3", "critical-3"]);
    expect(listener).toHaveBeenCalledTimes(2);
    expect(readDismissedAlerts()).toBe(readDismissedAlerts());
  });

  it("replaces an unreadable stored value instead of failing", () => {
    window.localStorage.setItem(DISMISSED_ALERTS_KEY, "{broken");
    expect([...readDismissedAlerts()]).toEqual([]);
    dismissAlert("overdue-1");
    expect([...readDismissedAlerts()]).toEqual(["overdue-1"]);
  });

  it("hears a change made in another window", () => {
    const listener = vi.fn();
    const unsubscribe = subscribeDismissedAlerts(listener);
    window.dispatchEvent(new StorageEvent("storage", { key: "tpi-theme" }));
    window.dispatchEvent(new StorageEvent("storage", { key: DISMISSED_ALERTS_KEY }));
    unsubscribe();
    expect(listener).toHaveBeenCalledTimes(1);
  });
});
