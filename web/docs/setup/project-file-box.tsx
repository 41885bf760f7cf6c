import { useState } from "react";
import { FolderOpen, PackageCheck } from "lucide-react";
import { Button } from "../../components/button";
import { checkProjectFile, isProjectFileName, PROJECT_FILE_MESSAGES, summaryChips, type ProjectFileSummary } from "./project-file";
import { DropZone, ErrorBox, fileText } from "./wizard-parts";

export interface LoadedProjectFile {
  project: Record<string, unknown>;
  summary: ProjectFileSummary;
}

/**
 * Restoring a whole project from a portable project file. While a file is loaded the rest of
 * the step's imports are hidden.
 */
export function ProjectFileBox({
  loaded,
  onLoaded,
  importing,
  onImport,
  importError,
}: {
  loaded: LoadedProjectFile | null;
  onLoaded: (file: LoadedProjectFile | null) => void;
  importing: boolean;
  onImport: (project: Record<string, unknown>) => void;
  importError: string | null;
}) {
  const [error, setError] = useState<string | null>(null);

  async function read(file: File) {
    onLoaded(null);
    setError(null);
    if (!isProjectFileName(file.name)) {
      setError(PROJECT_FILE_MESSAGES.extension);
      return;
    }
    let text: string;
    try {
      text = await fileText(file);
    } catch {
      setError(PROJECT_FILE_MESSAGES.notJson);
      return;
    }
    const checked = checkProjectFile(text);
    if (!checked.ok) setError(checked.error);
    else onLoaded({ project: checked.project, summary: checked.summary });
  }

  if (loaded) {
    return (
      <div className="grid gap-3 rounded-xl border border-primary/40 bg-primary/5 p-4" data-testid="project-file-summary">
        <p className="flex items-center gap-2 text-sm font-medium">
          <PackageCheck className="size-4 text-primary" aria-hidden="true" />
          Projet prêt à importer : {loaded.summary.name}
        </p>
        <div className="flex flex-wrap gap-1.5">
          {summaryChips(loaded.summary).map((chip) => (
            <span key={chip} className="rounded-full border bg-card px-2.5 py-0.5 text-xs font-medium">
              {chip}
            </span>
          ))}
        </div>
        <ErrorBox message={importError ?? error} />
        <div className="flex flex-wrap gap-2">
          <Button loading={importing} onClick={() => onImport(loaded.project)}>
            Importer tout le projet
          </Button>
          <Button
            variant="outline"
            disabled={importing}
            onClick={() => {
              onLoaded(null);
              setError(null);
            }}
          >
            Annuler
          </Button>
        </div>
      </div>
    );
  }

  return (
    <div className="grid gap-2">
      <DropZone
        compact
        title="Importer un projet existant"
        hint="Chargez un fichier .tpi.json pour restaurer un projet complet"
        accept=".json,.tpi.json"
        inputLabel="Fichier de projet (.tpi.json)"
        icon={<FolderOpen className="size-5" aria-hidden="true" />}
        onFile={(file) => void read(file)}
      />
      <ErrorBox message={error} />
    </div>
  );
}
