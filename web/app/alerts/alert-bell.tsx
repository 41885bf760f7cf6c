import { useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import { Bell, CircleCheck } from "lucide-react";
import { useTasks } from "../../api";
import { Badge, Button, cn, Popover, PopoverContent, PopoverTrigger } from "../../components";
import type { Task } from "../../records";
import { notificationDue, showAlertNotification } from "./alert-notification";
import { ALERT_BADGES, alertCountText, computeAlerts } from "./alert-rules";
import { dismissAlert, readDismissedAlerts, subscribeDismissedAlerts } from "./dismissed-alerts";

const NO_TASKS: Task[] = [];

function useAlerts() {
  const tasks = useTasks().data ?? NO_TASKS;
  const dismissed = useSyncExternalStore(subscribeDismissedAlerts, readDismissedAlerts);
  return useMemo(() => computeAlerts(tasks, new Date(), dismissed), [tasks, dismissed]);
}

/** The sidebar row "Alertes" with its bell and panel. */
export function AlertBell() {
  const alerts = useAlerts();
  const count = alerts.length;
  const previousCount = useRef<number | null>(null);

  useEffect(() => {
    if (notificationDue(previousCount.current, count)) void showAlertNotification(alerts);
    previousCount.current = count;
    // The notification follows the count only; the alerts themselves are read when it is due.
  }, [count]);

  return (
    <div className="flex items-center justify-between rounded-xl border bg-card/70 px-3 py-1.5" data-testid="alerts-row">
      <span className="text-sm font-medium text-muted-foreground">Alertes</span>
      <Popover>
        <PopoverTrigger asChild>
          <button
            type="button"
            aria-label={`Notifications : ${alertCountText(count)}`}
            data-testid="alert-bell"
            data-alert-count={count}
            className={cn(
              "relative rounded-lg p-1.5 transition-colors hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
              count > 0 ? "text-amber-500" : "text-muted-foreground",
            )}
          >
            <Bell className="size-5" aria-hidden="true" />
            {count > 0 && (
              <span
                data-testid="alert-badge"
                className="absolute -right-1 -top-1 flex h-4 min-w-4 items-center justify-center rounded-full bg-red-600 px-1 text-[10px] font-bold leading-none text-white motion-safe:animate-pulse"
              >
                {count}
              </span>
            )}
          </button>
        </PopoverTrigger>
        <PopoverContent side="right" align="end" className="w-80 p-0" aria-label="Notifications">
          <div className="border-b px-4 py-3">
            <p className="font-heading text-sm font-semibold">Notifications</p>
            <p className="text-xs text-muted-foreground" data-testid="alert-count-text">
              {alertCountText(count)}
            </p>
          </div>
          {count === 0 ? (
            <p className="flex items-center justify-center gap-2 px-4 py-6 text-sm text-muted-foreground">
              <CircleCheck className="size-4 text-emerald-500" aria-hidden="true" />
              Tout est en ordre !
            </p>
          ) : (
            <ul className="max-h-80 divide-y overflow-y-auto" aria-label="Alertes en cours">
              {alerts.map((alert) => (
                <li key={alert.id} className="flex items-start gap-3 px-4 py-2.5" data-alert-id={alert.id}>
                  <div className="min-w-0 flex-1">
                    <p className="truncate text-sm font-medium">{alert.title}</p>
                    <p className="text-xs text-muted-foreground">{alert.message}</p>
                    <Badge variant={alert.type === "critical" ? "destructive" : "warning"} className="mt-1">
                      {ALERT_BADGES[alert.type]}
                    </Badge>
                  </div>
                  <Button variant="ghost" size="sm" onClick={() => dismissAlert(alert.id)}>
                    Masquer
                  </Button>
                </li>
              ))}
            </ul>
          )}
        </PopoverContent>
      </Popover>
    </div>
  );
}
