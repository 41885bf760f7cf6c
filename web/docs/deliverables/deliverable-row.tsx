// One deliverable of the checklist: status button and select, dates, lateness.

import { Check, Circle, Clock, FileCheck, ShieldCheck, type LucideIcon } from "lucide-react";
import { useId } from "react";
import { Badge, cn, Input, SimpleSelect } from "../../components";
import { CHECKLIST_STATUS_LABELS, CHECKLIST_STATUS_OPTIONS, type ChecklistItem, type ChecklistStatus } from "../../records";
import { CHECKLIST_STATUS_BADGES, isDeliverableLate, shortDateText, shownStatus } from "./deliverable-rules";
import type { ChecklistWrites, DateField } from "./use-checklist-writes";

const STATUS_ICONS: Record<ChecklistStatus, { icon: LucideIcon; className: string }> = {
  todo: { icon: Circle, className: "text-muted-foreground" },
  in_progress: { icon: Clock, className: "text-blue-600 dark:text-blue-400" },
  ready: { icon: FileCheck, className: "text-amber-600 dark:text-amber-400" },
  validated: { icon: ShieldCheck, className: "text-emerald-600 dark:text-emerald-400" },
};

function StatusButton({ status, label, onClick }: { status: ChecklistStatus; label: string; onClick: () => void }) {
  const validated = status === "validated";
  const { icon: Icon, className } = STATUS_ICONS[status];
  return (
    <button
      type="button"
      onClick={onClick}
      aria-label={`Changer le statut de ${label}`}
      title={CHECKLIST_STATUS_LABELS[status]}
      className={cn(
        "flex size-9 shrink-0 items-center justify-center rounded-full border-2 transition-colors",
        "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2",
        validated ? "border-emerald-600 bg-emerald-600 text-white" : "border-border bg-card hover:bg-muted",
      )}
    >
      {validated ? <Check className="size-5" aria-hidden="true" /> : <Icon className={cn("size-5", className)} aria-hidden="true" />}
    </button>
  );
}

function DateInput({
  item,
  field,
  label,
  writes,
}: {
  item: ChecklistItem;
  field: DateField;
  label: string;
  writes: ChecklistWrites;
}) {
  const id = useId();
  return (
    <div className="grid w-40 gap-1">
      <label htmlFor={id} className="text-xs font-medium text-muted-foreground">
        {label}
      </label>
      <Input
        id={id}
        type="date"
        value={writes.dateValue(item, field)}
        onChange={(event) => writes.changeDate(item, field, event.target.value, event.target.validity.badInput)}
        onBlur={() => writes.leaveDate(item, field)}
      />
    </div>
  );
}

export function DeliverableRow({ item, now, writes }: { item: ChecklistItem; now: Date; writes: ChecklistWrites }) {
  const labelId = useId();
  const selectId = useId();
  const status = shownStatus(item.status);
  const validated = status === "validated";
  const late = isDeliverableLate(item, now);
  return (
    <li
      aria-labelledby={labelId}
      className={cn(
        "grid gap-3 rounded-lg border p-4 transition-colors",
        validated && "border-emerald-500/30 bg-emerald-500/5",
      )}
    >
      <div className="flex flex-wrap items-start gap-3">
        <StatusButton status={status} label={item.label} onClick={() => writes.cycleStatus(item)} />
        <div className="grid min-w-48 flex-1 gap-1">
          <div className="flex flex-wrap items-center gap-2">
            <span id={labelId} className={cn("font-medium", validated && "text-muted-foreground line-through")}>
              {item.label}
            </span>
            <Badge variant={CHECKLIST_STATUS_BADGES[status]} data-testid="deliverable-status">{CHECKLIST_STATUS_LABELS[status]}</Badge>
            {late && <Badge variant="warning">En retard</Badge>}
          </div>
          {item.description && <p className="text-sm text-muted-foreground">{item.description}</p>}
        </div>
        <div className="flex flex-wrap items-end gap-3">
          <DateInput item={item} field="plannedDate" label="Date prévue" writes={writes} />
          <DateInput item={item} field="actualDate" label="Date réelle" writes={writes} />
          <div className="grid w-36 gap-1">
            <label htmlFor={selectId} className="text-xs font-medium text-muted-foreground">
              Statut
            </label>
            <SimpleSelect
              id={selectId}
              value={status}
              options={CHECKLIST_STATUS_OPTIONS}
              onValueChange={(value) => writes.setStatus(item, value as ChecklistStatus)}
            />
          </div>
        </div>
      </div>
      {(item.plannedDate || item.actualDate) && (
        <div className="flex flex-wrap gap-x-4 gap-y-1 pl-12 text-xs">
          {item.plannedDate && <span className="text-muted-foreground">Prévu : {shortDateText(item.plannedDate)}</span>}
          {item.actualDate && (
            <span className="text-emerald-700 dark:text-emerald-400">Réalisé : {shortDateText(item.actualDate)}</span>
          )}
        </div>
      )}
    </li>
  );
}
