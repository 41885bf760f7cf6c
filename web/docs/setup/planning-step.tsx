import { useState } from "react";
import { Diamond, FileSpreadsheet } from "lucide-react";
import { useQueryClient } from "@tanstack/react-query";
import { apiPaths, invalidatePaths, useImportGantt } from "../../api";
import { Button } from "../../components/button";
import { buildGanttImportBody, planningCounts, taskDates, tasksBySection } from "./planning-body";
import { useSetupReaders, type PlanningPreview } from "./readers";
import { DropZone, ErrorBox, fileText, PhaseChip, WarningsBox } from "./wizard-parts";

export const PLANNING_MESSAGES = {
  extension: "Seuls les fichiers CSV sont acceptés.",
  noSection: "Aucune section trouvée dans le fichier.",
  unreadable: "Impossible de lire le fichier CSV.",
  importFailed: "Impossible d'importer les données. Vérifiez le format du fichier.",
} as const;

function Count({ value, word }: { value: number; word: string }) {
  return (
    <div className="rounded-lg border bg-card px-3 py-2 text-center">
      <span className="font-heading text-xl font-bold">{value}</span>
      <span className="text-sm text-muted-foreground">{word}</span>
    </div>
  );
}

function PreviewTable({ preview }: { preview: PlanningPreview }) {
  const groups = tasksBySection(preview);
  const listed = new Set<string>();
  const rows = preview.sections.map((section, index) => {
    // Tasks go under the first section of their key only.
    const tasks = listed.has(section.csvId) ? [] : (groups.get(section.csvId) ?? []);
    listed.add(section.csvId);
    return <SectionRows key={index} name={section.name} phase={section.phase ?? null} tasks={tasks} />;
  });
  return (
    <div className="max-h-72 overflow-y-auto rounded-lg border">
      <table className="w-full text-sm">
        <thead className="sticky top-0 bg-muted text-left text-xs uppercase tracking-wide text-muted-foreground">
          <tr>
            <th className="px-3 py-2 font-medium">Nom</th>
            <th className="px-3 py-2 font-medium">Dates</th>
            <th className="px-3 py-2 text-right font-medium">%</th>
          </tr>
        </thead>
        <tbody>{rows}</tbody>
      </table>
    </div>
  );
}

function SectionRows({ name, phase, tasks }: { name: string; phase: string | null; tasks: PlanningPreview["tasks"] }) {
  return (
    <>
      <tr className="border-t bg-muted/40" data-testid="preview-section">
        <td colSpan={3} className="px-3 py-2 font-semibold">
          <span className="flex items-center gap-2">
            {name}
            {phase && <PhaseChip phaseKey={phase}>{phase}</PhaseChip>}
          </span>
        </td>
      </tr>
      {tasks.map((task, index) => (
        <tr key={index} className="border-t" data-testid="preview-task">
          <td className={task.isMilestone ? "py-1.5 pl-8 pr-3 text-amber-600 dark:text-amber-400" : "py-1.5 pl-8 pr-3"}>
            <span className="flex items-center gap-1.5">
              {task.isMilestone && <Diamond className="size-3.5 fill-current" aria-label="Jalon" />}
              {task.title}
            </span>
          </td>
          <td className="whitespace-nowrap px-3 py-1.5 text-muted-foreground">{taskDates(task)}</td>
          <td className="px-3 py-1.5 text-right">{task.progress}%</td>
        </tr>
      ))}
    </>
  );
}

/**
 * Step 3: a GanttProject CSV replaces the sections and tasks. The import waits for the default
 * sections to be created first, so that they cannot land after the file's sections.
 */
export function PlanningStep({
  waitForSeeding,
  onDone,
}: {
  waitForSeeding: () => Promise<void>;
  onDone: () => void;
}) {
  const readers = useSetupReaders();
  const client = useQueryClient();
  const [preview, setPreview] = useState<PlanningPreview | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [importing, setImporting] = useState(false);
  const importGantt = useImportGantt({ skipInvalidation: true });

  async function read(file: File) {
    setError(null);
    setPreview(null);
    if (!file.name.endsWith(".csv")) {
      setError(PLANNING_MESSAGES.extension);
      return;
    }
    try {
      const result = await readers.readPlanningCsv(await fileText(file));
      if (result.sections.length === 0) setError(PLANNING_MESSAGES.noSection);
      else setPreview(result);
    } catch (failure) {
      console.error("Échec lecture CSV:", failure);
      setError(PLANNING_MESSAGES.unreadable);
    }
  }

  async function send(current: PlanningPreview) {
    setError(null);
    setImporting(true);
    try {
      await waitForSeeding();
      await importGantt.mutateAsync({ data: buildGanttImportBody(current) });
      await invalidatePaths(client, [apiPaths.tasks, apiPaths.sections]);
      onDone();
    } catch (failure) {
      console.error("Échec import planning:", failure);
      setError(PLANNING_MESSAGES.importFailed);
    } finally {
      setImporting(false);
    }
  }

  if (!preview) {
    return (
      <div className="grid gap-4">
        <DropZone
          title="Glissez-déposez votre fichier CSV ici"
          hint="ou cliquez pour parcourir — export GanttProject (.csv)"
          accept=".csv"
          inputLabel="Planning GanttProject (CSV)"
          icon={<FileSpreadsheet className="size-6" aria-hidden="true" />}
          onFile={(file) => void read(file)}
        />
        <ErrorBox message={error} />
        <div className="flex justify-end">
          <Button variant="ghost" onClick={onDone}>
            Passer cette étape
          </Button>
        </div>
      </div>
    );
  }

  const counts = planningCounts(preview);
  return (
    <div className="grid gap-4">
      <div className="grid grid-cols-3 gap-2" data-testid="planning-counts">
        <Count value={counts.sections} word=" section(s)" />
        <Count value={counts.tasks} word=" tâche(s)" />
        <Count value={counts.milestones} word=" jalon(s)" />
      </div>
      <WarningsBox warnings={preview.warnings} />
      <PreviewTable preview={preview} />
      <ErrorBox message={error} />
      <div className="flex flex-wrap justify-between gap-2">
        <Button
          variant="outline"
          disabled={importing}
          onClick={() => {
            setPreview(null);
            setError(null);
          }}
        >
          Choisir un autre fichier
        </Button>
        <Button loading={importing} onClick={() => void send(preview)}>
          Importer {counts.allTasks} tâche(s) et continuer
        </Button>
      </div>
    </div>
  );
}
