/** "Modifier l'occurrence": changes one day of a daily task, sent as an override of that day only. */
import { useState, type FormEvent } from 'react';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  SimpleSelect,
} from '../../../components';
import { TASK_STATUS_OPTIONS, type DateKey, type RecurrenceException, type RecurrenceExceptionInput, type Task, type TaskStatus } from '../../../records';
import { DATE_FORMATS, formatDateFr } from '../../date-keys';
import { occurrenceFormDefaults, overrideBody, type OccurrenceForm } from './override';

interface OccurrenceDialogProps {
  /** The daily task the occurrence belongs to. */
  task: Task;
  date: DateKey;
  exception: RecurrenceException | null;
  /** Sends the override; the dialog closes once it has settled, whatever the outcome. */
  onSave: (body: RecurrenceExceptionInput) => Promise<unknown>;
  onClose: () => void;
  /** Given the focus back when the dialog closes (the occurrence's bar). */
  returnFocusTo?: HTMLElement | null;
}

export function OccurrenceDialog({ task, date, exception, onSave, onClose, returnFocusTo }: OccurrenceDialogProps) {
  const [form, setForm] = useState<OccurrenceForm>(() => occurrenceFormDefaults(task, exception));
  const [saving, setSaving] = useState(false);
  const set = <K extends keyof OccurrenceForm>(key: K, value: OccurrenceForm[K]) => setForm((previous) => ({ ...previous, [key]: value }));

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (saving) return;
    setSaving(true);
    try {
      await onSave(overrideBody(form, task, task.id, date));
    } catch {
      // The failure has its toast; the dialog closes either way.
    } finally {
      onClose();
    }
  }

  return (
    <Dialog open onOpenChange={(open) => !open && !saving && onClose()}>
      <DialogContent
        className="max-w-md"
        data-occurrence-dialog
        onCloseAutoFocus={(event) => {
          if (!returnFocusTo?.isConnected) return;
          event.preventDefault();
          returnFocusTo.focus({ preventScroll: true });
        }}
      >
        <DialogHeader>
          <DialogTitle>Modifier l'occurrence</DialogTitle>
          <DialogDescription>{formatDateFr(date, DATE_FORMATS.longDate)}</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={submit} noValidate>
          <div className="grid gap-1.5">
            <Label htmlFor="occurrence-title">Titre</Label>
            <Input id="occurrence-title" value={form.title} onChange={(event) => set('title', event.target.value)} autoFocus />
          </div>
          <div className="grid grid-cols-2 gap-3">
            <div className="grid gap-1.5">
              <Label htmlFor="occurrence-start">Heure de début</Label>
              <Input id="occurrence-start" type="time" value={form.startTime} onChange={(event) => set('startTime', event.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="occurrence-minutes">Durée (min)</Label>
              <Input
                id="occurrence-minutes"
                type="number"
                min={1}
                step={1}
                inputMode="numeric"
                value={form.estimatedMinutes}
                onChange={(event) => set('estimatedMinutes', event.target.value)}
              />
            </div>
          </div>
          <div className="grid grid-cols-2 gap-3">
            <div className="grid gap-1.5">
              <Label htmlFor="occurrence-status">Statut</Label>
              <SimpleSelect
                id="occurrence-status"
                value={form.status}
                onValueChange={(value) => set('status', value as TaskStatus)}
                options={TASK_STATUS_OPTIONS}
              />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="occurrence-progress">Progression (%)</Label>
              <Input
                id="occurrence-progress"
                type="number"
                min={0}
                max={100}
                step={1}
                inputMode="numeric"
                value={form.progress}
                onChange={(event) => set('progress', event.target.value)}
              />
            </div>
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={onClose} disabled={saving}>
              Annuler
            </Button>
            <Button type="submit" disabled={saving}>
              {saving ? 'Enregistrement...' : 'Enregistrer'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
