/**
 * "Importer un Gantt": a GanttProject CSV export or this application's JSON planning file is
 * read in the page, shown for checking, then sent in one call that replaces or merges.
 */
import { AlertTriangle, Upload } from 'lucide-react';
import { useRef, useState, type DragEvent } from 'react';
import { useImportGantt } from '../../api/planning';
import { Button, cn, Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle, Spinner, toast } from '../../components';
import type { GanttImportMode } from '../../records';
import { readGanttProjectCsv } from './csv-reader';
import { ImportPreviewView } from './import-preview-table';
import { importSuccessText } from './import-texts';
import { PlanningFileError, readPlanningJson } from './json-reader';
import type { ImportPreview } from './preview';
import { buildImportRequest, sentTaskCount } from './request';

export interface GanttImportDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

const MODES: readonly { mode: GanttImportMode; label: string; hint: string }[] = [
  { mode: 'replace', label: 'Remplacer tout', hint: 'Supprime les sections et tâches existantes' },
  { mode: 'merge', label: 'Fusionner', hint: 'Conserve les sections existantes, ajoute les nouvelles' },
];

/** Reads a chosen file into a preview; a file the readers cannot use gives the toast's texts instead. */
export async function readImportFile(file: File): Promise<ImportPreview | { title: string; description: string }> {
  const name = file.name.toLowerCase();
  const isJson = name.endsWith('.json');
  if (!isJson && !name.endsWith('.csv')) {
    return { title: 'Format invalide', description: 'Seuls les fichiers CSV et JSON sont acceptés.' };
  }
  let preview: ImportPreview;
  try {
    const text = await file.text();
    preview = isJson ? readPlanningJson(text) : readGanttProjectCsv(text);
  } catch (error) {
    console.error('Échec lecture import:', error);
    const message = error instanceof PlanningFileError ? error.message : '';
    return { title: 'Erreur de parsing', description: message || 'Impossible de lire le fichier.' };
  }
  if (preview.sections.length === 0) {
    return { title: 'Fichier vide', description: 'Aucune section trouvée dans le fichier.' };
  }
  return preview;
}

export function GanttImportDialog({ isOpen, onClose }: GanttImportDialogProps) {
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [mode, setMode] = useState<GanttImportMode>('replace');
  const [dragging, setDragging] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const importGantt = useImportGantt();
  const importing = importGantt.isPending;

  const reset = () => {
    setPreview(null);
    setMode('replace');
    setDragging(false);
  };

  const close = () => {
    if (importing) return;
    reset();
    onClose();
  };

  const takeFile = async (file: File | undefined) => {
    if (!file) return;
    const read = await readImportFile(file);
    if ('sections' in read) setPreview(read);
    else toast({ variant: 'destructive', ...read });
  };

  const onDrop = (event: DragEvent<HTMLElement>) => {
    event.preventDefault();
    setDragging(false);
    void takeFile(event.dataTransfer.files[0]);
  };

  const runImport = () => {
    if (!preview) return;
    importGantt.mutate(
      { data: buildImportRequest(preview, mode) },
      {
        onSuccess: (result) => {
          toast({ title: 'Import réussi', description: importSuccessText(result) });
          reset();
          onClose();
        },
        onError: (error) => {
          console.error('Échec import Gantt:', error);
          toast({
            variant: 'destructive',
            title: "Erreur d'import",
            description: "Impossible d'importer les données. Vérifiez le format du fichier.",
          });
        },
      },
    );
  };

  return (
    <Dialog open={isOpen} onOpenChange={(open) => !open && close()}>
      <DialogContent
        className="sm:max-w-3xl"
        hideClose={importing}
        onEscapeKeyDown={(event) => importing && event.preventDefault()}
        onInteractOutside={(event) => importing && event.preventDefault()}
        aria-describedby={undefined}
      >
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <Upload className="size-5" aria-hidden="true" />
            Importer un Gantt
          </DialogTitle>
        </DialogHeader>

        {importing ? (
          <div className="flex flex-col items-center gap-3 py-10 text-sm text-muted-foreground" role="status">
            <Spinner className="size-8" />
            Import en cours...
          </div>
        ) : preview === null ? (
          <>
            <button
              type="button"
              data-testid="import-drop-zone"
              data-dragging={dragging || undefined}
              className={cn(
                'flex flex-col items-center gap-2 rounded-xl border-2 border-dashed px-6 py-10 text-center transition-colors',
                // Children ignore the pointer so that crossing them does not end the highlight.
                '[&>*]:pointer-events-none focus:outline-none focus-visible:border-primary',
                dragging ? 'border-primary bg-primary/5' : 'border-border hover:bg-muted/50',
              )}
              onClick={() => inputRef.current?.click()}
              onDragOver={(event) => {
                event.preventDefault();
                setDragging(true);
              }}
              onDragLeave={() => setDragging(false)}
              onDrop={onDrop}
            >
              <Upload className="size-8 text-muted-foreground" aria-hidden="true" />
              <span className="font-medium">Glissez-déposez un fichier CSV ou JSON ici</span>
              <span className="text-sm text-muted-foreground">
                ou cliquez pour parcourir — export GanttProject (.csv) ou Orvane (.json)
              </span>
            </button>
            <input
              ref={inputRef}
              type="file"
              accept=".csv,.json"
              className="hidden"
              data-testid="import-file-input"
              onChange={(event) => {
                const file = event.target.files?.[0];
                // Emptied so that choosing the same file again fires a change.
                event.target.value = '';
                void takeFile(file);
              }}
            />
          </>
        ) : (
          <>
            <ImportPreviewView preview={preview} />
            <fieldset className="grid gap-2">
              <legend className="mb-1 text-sm font-medium">Mode d'import</legend>
              <div className="grid gap-2 sm:grid-cols-2">
                {MODES.map((choice) => (
                  <label
                    key={choice.mode}
                    className={cn(
                      'flex cursor-pointer items-start gap-2 rounded-lg border p-3 text-sm',
                      mode === choice.mode && 'border-primary bg-primary/5',
                    )}
                  >
                    <input
                      type="radio"
                      name="gantt-import-mode"
                      value={choice.mode}
                      checked={mode === choice.mode}
                      onChange={() => setMode(choice.mode)}
                      className="mt-0.5"
                    />
                    <span>
                      <span className="block font-medium">{choice.label}</span>
                      <span className="block text-xs text-muted-foreground">{choice.hint}</span>
                    </span>
                  </label>
                ))}
              </div>
              {mode === 'replace' && (
                <p className="flex items-center gap-1.5 rounded-lg bg-amber-500/10 p-2 text-sm text-amber-800 dark:text-amber-200" role="alert">
                  <AlertTriangle className="size-4 shrink-0" aria-hidden="true" />
                  Toutes les tâches et sections existantes seront supprimées.
                </p>
              )}
            </fieldset>
            <DialogFooter>
              <Button variant="outline" onClick={() => setPreview(null)}>
                Retour
              </Button>
              <Button onClick={runImport}>Importer {sentTaskCount(preview)} tâche(s)</Button>
            </DialogFooter>
          </>
        )}
      </DialogContent>
    </Dialog>
  );
}
