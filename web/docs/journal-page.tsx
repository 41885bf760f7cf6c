// "Journal de travail": the daily log with its form, its history grouped by day, the exports
// and the hand-over of a session measured by the work timer.

import { CircleX, FileJson, FileSpreadsheet, FileText, NotebookPen, ShieldCheck, Upload } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useCreateJournalEntry, useDeleteJournalEntry, useJournal, useProjectSettings, useUpdateJournalEntry } from "../api";
import { JOURNAL_PREFILL_EVENT, takeJournalPrefill } from "../app/journal-prefill";
import { NEW_JOURNAL_ENTRY_EVENT } from "../app/layout";
import { Button } from "../components/button";
import { Card } from "../components/card";
import { Spinner } from "../components/spinner";
import { toast } from "../components/toast-store";
import { formatHours } from "../planning/clock";
import { toDateKey } from "../planning/date-keys";
import { buildWorkdayBounds, netDayCapacity } from "../planning/workday";
import type { JournalEntry, ProjectSettings } from "../records";
import { JournalEntryForm } from "./journal/journal-form";
import { JournalHistory } from "./journal/journal-history";
import {
  dayTotals,
  entryToValues,
  historyRows,
  newEntryValues,
  prefillToValues,
  startTimePrefill,
  totalMinutes,
  valuesToBody,
  type JournalFormValues,
} from "./journal/journal-rules";
import { useJournalExports } from "./journal/use-journal-exports";

const NO_ENTRIES: JournalEntry[] = [];

function failed(description: string) {
  return (error: Error) => {
    console.error("[journal]", description, error);
    toast({ variant: "destructive", title: "Erreur", description });
  };
}

function ExportBar({ entries, settings }: { entries: readonly JournalEntry[]; settings: ProjectSettings | null | undefined }) {
  const exports = useJournalExports(entries, settings);
  const fileInput = useRef<HTMLInputElement | null>(null);
  return (
    <div id="journal-exports" className="flex flex-wrap items-center gap-2">
      <Button
        id="journal-export-official"
        variant="outline"
        loading={exports.officialRunning}
        onClick={() => void exports.exportFromService("official")}
      >
        {!exports.officialRunning && <ShieldCheck aria-hidden="true" />}
        Export officiel
      </Button>
      <Button id="journal-export-standard" variant="outline" onClick={() => void exports.exportFromService("standard")}>
        <FileText aria-hidden="true" />
        Export standard
      </Button>
      <Button variant="outline" onClick={() => void exports.exportFromService("json")}>
        <FileJson aria-hidden="true" />
        Export JSON
      </Button>
      <Button variant="outline" loading={exports.excelRunning} onClick={() => void exports.exportExcel()}>
        {!exports.excelRunning && <FileSpreadsheet aria-hidden="true" />}
        Export Excel
      </Button>
      <Button variant="outline" loading={exports.importing} onClick={() => fileInput.current?.click()}>
        {!exports.importing && <Upload aria-hidden="true" />}
        Import JSON
      </Button>
      <input
        ref={fileInput}
        type="file"
        accept=".json,application/json"
        className="hidden"
        data-testid="journal-import-input"
        onChange={(event) => void exports.importFile(event)}
      />
    </div>
  );
}

function Banner({ entries }: { entries: readonly JournalEntry[] }) {
  return (
    <Card className="grid gap-4 bg-gradient-to-br from-primary/10 via-card to-accent/10 p-6 md:grid-cols-[1fr_auto] md:items-center">
      <div className="grid gap-2">
        <span className="w-fit rounded-full bg-primary/15 px-3 py-1 text-xs font-semibold text-primary">Journal de travail</span>
        <h2 className="font-heading text-2xl font-bold">Suivi quotidien du TPI</h2>
        <p className="text-sm text-muted-foreground">
          Consignez les tâches du jour, le temps réellement passé et les difficultés rencontrées.
        </p>
      </div>
      <dl className="grid grid-cols-2 gap-3">
        <div className="rounded-xl border bg-card/80 px-4 py-3">
          <dt className="text-xs text-muted-foreground">Temps cumulé</dt>
          <dd className="font-heading text-xl font-bold" data-testid="journal-total">
            {formatHours(totalMinutes(entries))}
          </dd>
        </div>
        <div className="rounded-xl border bg-card/80 px-4 py-3">
          <dt className="text-xs text-muted-foreground">Entrées</dt>
          <dd className="font-heading text-xl font-bold" data-testid="journal-count">
            {entries.length}
          </dd>
        </div>
      </dl>
    </Card>
  );
}

function JournalContent({ entries, settings }: { entries: JournalEntry[]; settings: ProjectSettings | null | undefined }) {
  const createEntry = useCreateJournalEntry();
  const updateEntry = useUpdateJournalEntry();
  const deleteEntry = useDeleteJournalEntry();

  const workingHours = settings?.workingHours ?? null;
  const bounds = useMemo(() => buildWorkdayBounds(workingHours), [workingHours]);
  const maxDayMinutes = useMemo(() => netDayCapacity(workingHours), [workingHours]);
  const totals = useMemo(() => dayTotals(entries), [entries]);
  const rows = useMemo(() => historyRows(entries, totals, maxDayMinutes), [entries, totals, maxDayMinutes]);

  // The latest journal and settings for the defaults, without re-creating the handlers.
  const latest = useRef({ entries, settings });
  latest.current = { entries, settings };
  const defaults = useCallback((): JournalFormValues => {
    const now = new Date();
    const { entries: current, settings: project } = latest.current;
    return newEntryValues(toDateKey(now), startTimePrefill(project?.journalStartTimePrefill, current, project?.workingHours, now));
  }, []);

  const [editing, setEditing] = useState<JournalEntry | null>(null);
  const [open, setOpen] = useState(false);
  const [seed, setSeed] = useState(() => ({ values: defaults(), key: 0 }));
  const reseed = useCallback((values: JournalFormValues) => setSeed((previous) => ({ values, key: previous.key + 1 })), []);
  const formCard = useRef<HTMLDivElement | null>(null);
  const [scrollRequest, setScrollRequest] = useState(0);

  const openNew = useCallback(() => {
    setEditing(null);
    reseed(defaults());
    setOpen(true);
  }, [defaults, reseed]);

  const closeForm = useCallback(() => {
    setEditing(null);
    reseed(defaults());
    setOpen(false);
  }, [defaults, reseed]);

  const openEdit = useCallback(
    (entry: JournalEntry) => {
      setEditing(entry);
      reseed(entryToValues(entry));
      setOpen(true);
      setScrollRequest((n) => n + 1);
    },
    [reseed],
  );

  useEffect(() => {
    if (scrollRequest > 0) formCard.current?.scrollIntoView({ behavior: "smooth", block: "start" });
  }, [scrollRequest]);

  // A session handed over by the timer: on arrival and whenever the timer hands one over.
  useEffect(() => {
    const consume = () => {
      const prefill = takeJournalPrefill();
      if (!prefill) return;
      setEditing(null);
      reseed(prefillToValues(prefill));
      setOpen(true);
    };
    consume();
    window.addEventListener(JOURNAL_PREFILL_EVENT, consume);
    window.addEventListener(NEW_JOURNAL_ENTRY_EVENT, openNew);
    return () => {
      window.removeEventListener(JOURNAL_PREFILL_EVENT, consume);
      window.removeEventListener(NEW_JOURNAL_ENTRY_EVENT, openNew);
    };
  }, [reseed, openNew]);

  const save = (values: JournalFormValues) => {
    const data = valuesToBody(values);
    if (editing) {
      updateEntry.mutate(
        { id: editing.id, data },
        {
          onSuccess: () => {
            toast({ title: "Entrée modifiée", description: "Les changements du journal ont été enregistrés." });
            closeForm();
          },
          onError: failed("Impossible de modifier cette entrée."),
        },
      );
    } else {
      createEntry.mutate(
        { data },
        {
          onSuccess: () => {
            toast({ title: "Entrée créée", description: "Le journal de travail a été mis à jour." });
            closeForm();
          },
          onError: failed("Impossible d'ajouter l'entrée du journal."),
        },
      );
    }
  };

  const remove = useCallback(
    (entry: JournalEntry) => {
      if (!window.confirm(`Supprimer l'entrée du ${entry.date} ?`)) return;
      deleteEntry.mutate(
        { id: entry.id },
        {
          onSuccess: () => {
            setEditing(null);
            reseed(defaults());
            toast({ title: "Entrée supprimée", description: "L'entrée a été retirée du journal." });
          },
          onError: failed("Impossible de supprimer cette entrée."),
        },
      );
    },
    [deleteEntry, reseed, defaults],
  );

  const empty = entries.length === 0;
  const formShown = open || empty;

  return (
    <>
      <Banner entries={entries} />

      <div ref={formCard} className="scroll-mt-6">
        <Card className="grid gap-5 p-6">
          <div className="flex flex-wrap items-start justify-between gap-3">
            <div className="grid gap-1">
              <h2 className="font-heading text-xl font-semibold">{editing ? "Modifier une entrée" : "Nouvelle entrée"}</h2>
              <p className="text-sm text-muted-foreground">Une entrée claire et quotidienne facilite le rapport final et la soutenance.</p>
            </div>
            {!open && !empty && (
              <Button onClick={openNew}>
                <NotebookPen aria-hidden="true" />
                Nouvelle entrée
              </Button>
            )}
            {open && !empty && (
              <Button variant="outline" onClick={closeForm}>
                Fermer
              </Button>
            )}
          </div>
          {formShown && (
            <JournalEntryForm
              seed={seed.values}
              seedKey={seed.key}
              editing={editing}
              totals={totals}
              maxDayMinutes={maxDayMinutes}
              methodology={settings?.methodology}
              saving={createEntry.isPending || updateEntry.isPending}
              onSubmit={save}
            />
          )}
        </Card>
      </div>

      <section className="grid gap-2" aria-labelledby="journal-history-heading">
        <div className="grid gap-1">
          <h2 id="journal-history-heading" className="font-heading text-xl font-semibold">
            Historique
          </h2>
          <p className="text-sm text-muted-foreground">Entrées classées par date décroissante.</p>
        </div>
        {empty ? (
          <p className="rounded-xl border border-dashed p-8 text-center text-sm text-muted-foreground">
            Aucune entrée pour le moment. Ajoutez votre première note de travail pour démarrer le suivi.
          </p>
        ) : (
          <JournalHistory rows={rows} bounds={bounds} onEdit={openEdit} onDelete={remove} />
        )}
      </section>
    </>
  );
}

export default function JournalPage() {
  const journal = useJournal();
  const settings = useProjectSettings();
  const entries = journal.data ?? NO_ENTRIES;

  if (journal.isPending || settings.isPending) {
    return (
      <div className="flex flex-1 items-center justify-center py-24" role="status" aria-label="Chargement">
        <Spinner className="size-8" />
      </div>
    );
  }

  return (
    <div className="mx-auto grid w-full max-w-6xl gap-6 p-4 md:p-8">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <h1 className="page-heading text-3xl font-bold">Journal de travail</h1>
        <ExportBar entries={entries} settings={settings.data} />
      </header>
      {journal.isError ? (
        <div className="flex flex-col items-center gap-3 py-16 text-center text-destructive" role="alert">
          <CircleX className="size-10" aria-hidden="true" />
          <p>Impossible de charger le journal.</p>
        </div>
      ) : (
        <JournalContent entries={entries} settings={settings.data} />
      )}
    </div>
  );
}
