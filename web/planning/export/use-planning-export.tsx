// The Gantt menu's six exports: the chart is rendered whole while a picture or
// a print is taken (it normally draws only what is in view), files go through
// the shared saving routine, and every outcome ends in a toast.

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { flushSync } from "react-dom";
import { saveContent, saveFile, savedFileMessage } from "../../api/files";
import { toast } from "../../components";
import type { ExportKind } from "../gantt/gantt-more-menu";
import { exportBaseName, exportFileName, type PlanningExportData } from "./export-data";
import { nextPaint } from "./full-size-layout";
import { buildMermaidGantt, MERMAID_MEDIA_TYPE } from "./mermaid";
import { renderChartPicture, type PictureKind } from "./picture-export";
import { buildPlanningJson, PLANNING_JSON_MEDIA_TYPE } from "./planning-json";
import { printChart, removePrintCopy } from "./print";
import { XlsxExportDialog } from "./xlsx-export-dialog";

const LABELS: Readonly<Record<Exclude<ExportKind, "xlsx">, string>> = {
  pdf: "PDF",
  png: "PNG",
  svg: "SVG",
  mermaid: "Mermaid",
  json: "JSON",
};

export interface PlanningExport {
  /** True while the chart must be drawn whole, sidebar expanded, at a fixed viewport. */
  fullRender: boolean;
  onExport: (kind: ExportKind) => void;
  /** The workbook dialog, mounted afresh on each opening. */
  dialogs: ReactNode;
}

function failed(label: string, error: unknown): void {
  console.error(`${label} export failed:`, error);
  toast({ variant: "destructive", title: "Erreur", description: `L'export ${label} a échoué.` });
}

function done(name: string): void {
  toast({ title: "Export terminé", description: savedFileMessage(name) });
}

export function usePlanningExport(data: PlanningExportData, frame: HTMLElement | null): PlanningExport {
  const [fullRender, setFullRender] = useState(false);
  const [xlsxOpenings, setXlsxOpenings] = useState(0);
  const [xlsxOpen, setXlsxOpen] = useState(false);
  const busy = useRef(false);
  const latest = useRef({ data, frame });
  latest.current = { data, frame };

  useEffect(() => () => removePrintCopy(), []);

  /** Runs `work` with the chart rendered whole; the view returns to normal afterwards, whatever happens. */
  const withWholeChart = useCallback(async (work: (frame: HTMLElement) => Promise<void> | void) => {
    flushSync(() => setFullRender(true));
    try {
      await nextPaint();
      const current = latest.current.frame;
      if (!current || !current.isConnected) throw new Error("the chart is not shown");
      await work(current);
    } finally {
      flushSync(() => setFullRender(false));
    }
  }, []);

  const exportPicture = useCallback(
    async (kind: PictureKind) => {
      const label = LABELS[kind];
      toast({ title: `Export ${label} en cours...`, description: "Veuillez patienter." });
      try {
        let picture: Blob | null = null;
        await withWholeChart(async (current) => {
          picture = await renderChartPicture(current, kind);
        });
        done(saveFile(picture!, exportFileName(kind)));
      } catch (error) {
        failed(label, error);
      }
    },
    [withWholeChart],
  );

  const print = useCallback(async () => {
    try {
      await withWholeChart((current) => printChart(current, exportBaseName()));
    } catch (error) {
      failed(LABELS.pdf, error);
    }
  }, [withWholeChart]);

  const saveText = useCallback((kind: "mermaid" | "json") => {
    try {
      const { data: current } = latest.current;
      const name =
        kind === "mermaid"
          ? saveContent(buildMermaidGantt(current), exportFileName("mmd"), MERMAID_MEDIA_TYPE)
          : saveContent(buildPlanningJson(current), exportFileName("json"), PLANNING_JSON_MEDIA_TYPE);
      done(name);
    } catch (error) {
      failed(LABELS[kind], error);
    }
  }, []);

  const onExport = useCallback(
    (kind: ExportKind) => {
      if (kind === "xlsx") {
        setXlsxOpenings((count) => count + 1);
        setXlsxOpen(true);
        return;
      }
      if (kind === "mermaid" || kind === "json") {
        saveText(kind);
        return;
      }
      // One chart capture at a time: a second click while one runs is ignored.
      if (busy.current) return;
      busy.current = true;
      // Let the menu close before the chart is laid out for the capture.
      const run = kind === "pdf" ? print : () => exportPicture(kind);
      void nextPaint()
        .then(run)
        .finally(() => {
          busy.current = false;
        });
    },
    [exportPicture, print, saveText],
  );

  const dialogs = xlsxOpen ? (
    <XlsxExportDialog key={xlsxOpenings} open onClose={() => setXlsxOpen(false)} data={data} />
  ) : null;

  return { fullRender, onExport, dialogs };
}
