import { useState, type ReactNode } from "react";
import { ClipboardList } from "lucide-react";
import { useImportEvaluationCriteria } from "../../api";
import { Button } from "../../components/button";
import { cn } from "../../components/cn";
import { Spinner } from "../../components/spinner";
import type { EvaluationCategory } from "../../records";
import { useSetupReaders, type CriteriaReadResult } from "./readers";
import { DropZone, ErrorBox, fileBytes, WarningsBox } from "./wizard-parts";

export const CRITERIA_MESSAGES = {
  extension: "Seuls les fichiers PDF sont acceptés.",
  noneFound: "Aucun critère trouvé dans le PDF. Vérifiez qu'il s'agit bien du fichier de critères d'évaluation TPI.",
  unreadable: "Impossible de lire le fichier PDF.",
  importFailed: "Impossible d'importer les critères. Réessayez.",
} as const;

const CATEGORY_BADGES: Record<EvaluationCategory, { label: string; className: string }> = {
  dco: { label: "Compétences opérationnelles", className: "bg-violet-500/15 text-violet-700 dark:text-violet-300" },
  documentation: { label: "Documentation", className: "bg-blue-500/15 text-blue-700 dark:text-blue-300" },
  presentation: { label: "Présentation", className: "bg-emerald-500/15 text-emerald-700 dark:text-emerald-300" },
};

function Pill({ className, children }: { className: string; children: ReactNode }) {
  return <span className={cn("inline-flex rounded-full px-2.5 py-0.5 text-xs font-semibold", className)}>{children}</span>;
}

/** Step 4: the official evaluation criteria, read from their PDF. Importing or skipping ends the wizard. */
export function CriteriaStep({ finishing, onFinish }: { finishing: boolean; onFinish: () => Promise<void> }) {
  const readers = useSetupReaders();
  const [preview, setPreview] = useState<CriteriaReadResult | null>(null);
  const [reading, setReading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const importCriteria = useImportEvaluationCriteria();

  async function read(file: File) {
    setError(null);
    setPreview(null);
    if (!file.name.endsWith(".pdf")) {
      setError(CRITERIA_MESSAGES.extension);
      return;
    }
    setReading(true);
    try {
      const result = await readers.readCriteriaPdf(await fileBytes(file));
      if (result.criteria.length === 0) setError(CRITERIA_MESSAGES.noneFound);
      else setPreview(result);
    } catch (failure) {
      console.error("Échec lecture critères:", failure);
      setError(CRITERIA_MESSAGES.unreadable);
    } finally {
      setReading(false);
    }
  }

  function send(current: CriteriaReadResult) {
    setError(null);
    importCriteria.mutate(
      { data: { criteria: current.criteria } },
      {
        onSuccess: () => onFinish(),
        onError: (failure) => {
          console.error("Échec import critères:", failure);
          setError(CRITERIA_MESSAGES.importFailed);
        },
      },
    );
  }

  if (!preview) {
    return (
      <div className="grid gap-4">
        {reading ? (
          <div role="status" className="flex flex-col items-center gap-3 rounded-xl border-2 border-dashed px-6 py-10 text-sm">
            <Spinner />
            Analyse du PDF en cours...
          </div>
        ) : (
          <DropZone
            title="Glissez-déposez le PDF des critères ici"
            hint="ou cliquez pour parcourir — fichier PDF des critères d'évaluation"
            accept=".pdf"
            inputLabel="Critères d'évaluation (PDF)"
            icon={<ClipboardList className="size-6" aria-hidden="true" />}
            onFile={(file) => void read(file)}
          />
        )}
        <ErrorBox message={error} />
        <div className="flex justify-end">
          <Button variant="ghost" loading={finishing} disabled={reading} onClick={() => void onFinish()}>
            Passer cette étape
          </Button>
        </div>
      </div>
    );
  }

  const { summary, criteria } = preview;
  const busy = importCriteria.isPending || finishing;
  return (
    <div className="grid gap-4">
      <div className="flex flex-wrap items-center gap-2" data-testid="criteria-counts">
        <span className="font-heading text-lg font-bold">{criteria.length} critère(s)</span>
        <Pill className={CATEGORY_BADGES.dco.className}>DCO: {summary.dco}</Pill>
        <Pill className={CATEGORY_BADGES.documentation.className}>Doc: {summary.documentation}</Pill>
        <Pill className={CATEGORY_BADGES.presentation.className}>EP: {summary.presentation}</Pill>
      </div>
      <WarningsBox warnings={preview.warnings} />
      <div className="max-h-72 overflow-y-auto rounded-lg border">
        <table className="w-full text-sm">
          <thead className="sticky top-0 bg-muted text-left text-xs uppercase tracking-wide text-muted-foreground">
            <tr>
              <th className="px-3 py-2 font-medium">Code</th>
              <th className="px-3 py-2 font-medium">Titre</th>
              <th className="px-3 py-2 font-medium">Catégorie</th>
              <th className="px-3 py-2 text-right font-medium">Pts</th>
            </tr>
          </thead>
          <tbody>
            {criteria.map((criterion, index) => {
              const badge = criterion.category ? CATEGORY_BADGES[criterion.category] : null;
              return (
                <tr key={index} className="border-t" data-testid="criterion-row">
                  <td className="whitespace-nowrap px-3 py-1.5 font-mono text-xs">{criterion.code}</td>
                  <td className="px-3 py-1.5">{criterion.title}</td>
                  <td className="px-3 py-1.5">{badge && <Pill className={badge.className}>{badge.label}</Pill>}</td>
                  <td className="px-3 py-1.5 text-right">{criterion.maxPoints}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      <ErrorBox message={error} />
      <div className="flex flex-wrap justify-between gap-2">
        <Button
          variant="outline"
          disabled={busy}
          onClick={() => {
            setPreview(null);
            setError(null);
          }}
        >
          Choisir un autre fichier
        </Button>
        <Button loading={busy} onClick={() => send(preview)}>
          Importer {criteria.length} critère(s) et commencer
        </Button>
      </div>
    </div>
  );
}
