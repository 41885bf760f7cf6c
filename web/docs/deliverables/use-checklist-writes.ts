// The checklist's writes. Each change is sent on its own, and the rows show the stored values
// once the refetched list arrives; meanwhile a date field keeps what the user typed, so a
// refetch never overwrites a year being typed. One deliverable's writes go out one after
// another (the last value typed is the last one stored); the list is read again once its
// writes are all answered.

import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useRef, useState } from "react";
import { apiPaths, invalidatePaths, updateChecklistItem } from "../../api";
import { toast } from "../../components";
import type { ChecklistItem, ChecklistItemUpdate, ChecklistStatus, Id } from "../../records";
import { dateFieldValue, nextChecklistStatus, statusUpdate } from "./deliverable-rules";
import { createSerialQueue } from "./serial-queue";

export type DateField = "plannedDate" | "actualDate";

interface Draft {
  value: string;
  /** Sent as it stands: dropped once the list is read again. */
  sent: boolean;
}

type DraftKey = `${Id}:${DateField}`;

const draftKey = (id: Id, field: DateField): DraftKey => `${id}:${field}`;

export interface ChecklistWrites {
  /** What the date field shows: the value being typed, else the stored one. */
  dateValue: (item: ChecklistItem, field: DateField) => string;
  changeDate: (item: ChecklistItem, field: DateField, value: string, badInput: boolean) => void;
  /** Leaving a field with a date that cannot be sent shows the stored one again. */
  leaveDate: (item: ChecklistItem, field: DateField) => void;
  /** The round button: the next status after the last one chosen. */
  cycleStatus: (item: ChecklistItem) => void;
  setStatus: (item: ChecklistItem, status: ChecklistStatus) => void;
}

export function useChecklistWrites(): ChecklistWrites {
  const client = useQueryClient();
  const queue = useRef(createSerialQueue<Id>()).current;
  // The status last chosen per deliverable until the list is read again, so that quick clicks
  // step through the cycle instead of sending the same status twice.
  const chosenStatus = useRef(new Map<Id, ChecklistStatus>()).current;
  const [drafts, setDrafts] = useState<ReadonlyMap<DraftKey, Draft>>(() => new Map());

  const setDraft = useCallback((key: DraftKey, draft: Draft | null) => {
    setDrafts((current) => {
      const next = new Map(current);
      if (draft) next.set(key, draft);
      else next.delete(key);
      return next;
    });
  }, []);

  const send = useCallback(
    (id: Id, data: ChecklistItemUpdate) => {
      queue
        .run(id, () => updateChecklistItem({ id, data }))
        .catch((error: unknown) => {
          console.error("Échec mise à jour livrable:", error);
          toast({ variant: "destructive", title: "Erreur", description: "Impossible de mettre à jour le livrable." });
        })
        .finally(async () => {
          if (queue.pending(id) > 0) return;
          await invalidatePaths(client, [apiPaths.checklist]);
          if (queue.pending(id) > 0) return;
          chosenStatus.delete(id);
          // The stored values are in the list now; a field still being typed keeps its text.
          setDrafts((current) => {
            const next = new Map(current);
            for (const field of ["plannedDate", "actualDate"] as const) {
              if (next.get(draftKey(id, field))?.sent) next.delete(draftKey(id, field));
            }
            return next.size === current.size ? current : next;
          });
        });
    },
    [client, queue, chosenStatus],
  );

  const setStatus = useCallback(
    (item: ChecklistItem, status: ChecklistStatus) => {
      chosenStatus.set(item.id, status);
      send(item.id, statusUpdate(status));
    },
    [chosenStatus, send],
  );

  return {
    dateValue: (item, field) => drafts.get(draftKey(item.id, field))?.value ?? item[field] ?? "",
    changeDate: (item, field, value, badInput) => {
      const outcome = dateFieldValue(value, badInput);
      setDraft(draftKey(item.id, field), { value, sent: outcome.send });
      if (outcome.send) send(item.id, { [field]: outcome.value });
    },
    leaveDate: (item, field) => {
      const draft = drafts.get(draftKey(item.id, field));
      if (draft && !draft.sent) setDraft(draftKey(item.id, field), null);
    },
    cycleStatus: (item) => setStatus(item, nextChecklistStatus(chosenStatus.get(item.id) ?? item.status)),
    setStatus,
  };
}
