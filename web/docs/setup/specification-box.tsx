import { CheckCircle2, FileText } from "lucide-react";
import { Spinner } from "../../components/spinner";
import { DropZone, ErrorBox } from "./wizard-parts";

/** Pre-filling the form from the candidate's cahier des charges. */
export function SpecificationBox({
  visible,
  reading,
  prefilledLabels,
  error,
  onFile,
}: {
  /** False while a project file is loaded. */
  visible: boolean;
  reading: boolean;
  prefilledLabels: readonly string[];
  error: string | null;
  onFile: (file: File) => void;
}) {
  if (!visible) return null;
  return (
    <div className="grid gap-2">
      {reading ? (
        <div role="status" className="flex items-center gap-3 rounded-xl border-2 border-dashed px-4 py-3 text-sm">
          <Spinner className="size-5" />
          Analyse du cahier des charges...
        </div>
      ) : prefilledLabels.length > 0 ? (
        <div
          data-testid="prefill-summary"
          className="grid gap-2 rounded-xl border border-emerald-500/40 bg-emerald-500/10 p-4 text-sm text-emerald-900 dark:text-emerald-100"
        >
          <p className="flex items-center gap-2 font-medium">
            <CheckCircle2 className="size-4" aria-hidden="true" />
            {prefilledLabels.length} champ(s) pré-rempli(s)
          </p>
          <div className="flex flex-wrap gap-1.5">
            {prefilledLabels.map((label) => (
              <span key={label} className="rounded-full border border-emerald-500/40 bg-card px-2.5 py-0.5 text-xs font-medium text-foreground">
                {label}
              </span>
            ))}
          </div>
          <p className="text-xs">Vérifiez les valeurs et complétez les champs manquants.</p>
        </div>
      ) : (
        <DropZone
          compact
          title="Importer un cahier des charges"
          hint="Glissez un PDF pour pré-remplir le formulaire automatiquement"
          accept=".pdf"
          inputLabel="Cahier des charges (PDF)"
          icon={<FileText className="size-5" aria-hidden="true" />}
          onFile={onFile}
        />
      )}
      <ErrorBox message={error} />
    </div>
  );
}
