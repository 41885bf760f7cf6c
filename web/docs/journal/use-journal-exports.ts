// The journal's exports and its JSON import. The three server exports share one cancel handle:
// a new one cancels the one still running, and leaving the page cancels it too.

import { useCallback, useEffect, useRef, useState, type ChangeEvent } from "react";
import {
  exportJournalJson,
  exportJournalPdf,
  exportJournalTimestampedPdf,
  saveContent,
  saveFile,
  savedFileMessage,
  useImportJournalJson,
} from "../../api";
import { toast } from "../../components/toast-store";
import type { JournalEntry } from "../../records";
import { serverExportFileName, type ServerExportKind } from "./journal-rules";
import type { JournalSheetSettings } from "./journal-workbook";

const SERVER_EXPORTS: Record<
  ServerExportKind,
  { fetch: (signal: AbortSignal) => Promise<Blob>; done: string; failed: string }
> = {
  official: { fetch: exportJournalTimestampedPdf, done: "Export officiel créé", failed: "Impossible de créer l'export officiel." },
  standard: { fetch: exportJournalPdf, done: "Export standard créé", failed: "Impossible de créer l'export standard." },
  json: { fetch: exportJournalJson, done: "Export JSON créé", failed: "Impossible de créer l'export JSON." },
};

const messageOf = (error: unknown) => (error instanceof Error ? error.message.trim() : "");

export function useJournalExports(entries: readonly JournalEntry[], settings: JournalSheetSettings | null | undefined) {
  const running = useRef<AbortController | null>(null);
  const official = useRef<AbortController | null>(null);
  const [officialRunning, setOfficialRunning] = useState(false);
  const [importing, setImporting] = useState(false);
  const [excelRunning, setExcelRunning] = useState(false);
  const importJson = useImportJournalJson();

  // Leaving the page cancels the export still running.
  useEffect(() => () => running.current?.abort(), []);

  const exportFromService = useCallback(async (kind: ServerExportKind) => {
    running.current?.abort();
    const controller = new AbortController();
    running.current = controller;
    if (kind === "official") {
      official.current = controller;
      setOfficialRunning(true);
    }
    const plan = SERVER_EXPORTS[kind];
    try {
      const blob = await plan.fetch(controller.signal);
      if (controller.signal.aborted) return;
      const name = saveFile(blob, serverExportFileName(kind, new Date()));
      toast({ title: plan.done, description: savedFileMessage(name) });
    } catch (error) {
      // A cancelled export reports nothing.
      if (controller.signal.aborted) return;
      console.error("Journal export failed:", error);
      toast({ variant: "destructive", title: "Erreur", description: messageOf(error) || plan.failed });
    } finally {
      if (running.current === controller) running.current = null;
      if (official.current === controller) {
        official.current = null;
        setOfficialRunning(false);
      }
    }
  }, []);

  const exportExcel = useCallback(async () => {
    if (entries.length === 0) {
      toast({ variant: "destructive", title: "Aucune entrée", description: "Le journal est vide, rien à exporter." });
      return;
    }
    setExcelRunning(true);
    try {
      const now = new Date();
      const { buildJournalWorkbook, journalWorkbookFileName, XLSX_MEDIA_TYPE } = await import("./journal-workbook");
      const bytes = await buildJournalWorkbook(entries, settings, now);
      const name = saveContent(bytes, journalWorkbookFileName(now), XLSX_MEDIA_TYPE);
      toast({ title: "Export Excel créé", description: savedFileMessage(name) });
    } catch (error) {
      console.error("Journal Excel export failed:", error);
      toast({ variant: "destructive", title: "Erreur", description: messageOf(error) || "Impossible de créer l'export Excel." });
    } finally {
      setExcelRunning(false);
    }
  }, [entries, settings]);

  const importFile = useCallback(
    async (event: ChangeEvent<HTMLInputElement>) => {
      const input = event.currentTarget;
      const file = input.files?.[0];
      if (!file) return;
      setImporting(true);
      try {
        const text = await file.text();
        let data: unknown;
        try {
          data = JSON.parse(text.replace(/^\uFEFF/, ""));
        } catch {
          toast({ variant: "destructive", title: "Erreur d'import", description: "Le fichier sélectionné n'est pas un JSON valide." });
          return;
        }
        const answer = await importJson.mutateAsync({ data });
        toast({ title: "Import réussi", description: `${answer.imported} entrée(s) de journal importée(s).` });
      } catch (error) {
        console.error("Journal import failed:", error);
        toast({ variant: "destructive", title: "Erreur d'import", description: messageOf(error) || "Impossible d'importer le fichier JSON." });
      } finally {
        setImporting(false);
        // The same file may be chosen again.
        input.value = "";
      }
    },
    [importJson],
  );

  return { exportFromService, exportExcel, importFile, officialRunning, importing, excelRunning };
}
