// "Analyse de risques": the key figures, the register's table, the reference matrix, the
// categories and the two exports.

import { format } from "date-fns";
import { AlertTriangle, CircleX, FileSpreadsheet, FileText, OctagonAlert, ShieldCheck, Tags, TrendingUp } from "lucide-react";
import { useState, type ComponentType } from "react";
import { exportRisksPdf, saveContent, saveFile, savedFileMessage, useProjectSettings, useRiskCategories, useRisks } from "../api";
import { Button, Card, cn, Spinner, toast } from "../components";
import { XLSX_MEDIA_TYPE } from "../planning/export/xlsx-workbook";
import type { Risk } from "../records";
import { RiskCategoriesDialog } from "./risks/risk-categories-dialog";
import { RiskMatrixCard } from "./risks/risk-matrix-card";
import { categoryChoices, riskFigures } from "./risks/risk-register";
import { buildRisksWorkbook, risksWorkbookFileName } from "./risks/risks-workbook";
import { RisksTable } from "./risks/risks-table";

const EMPTY: Risk[] = [];

function Figure({ icon: Icon, label, value, tone }: { icon: ComponentType<{ className?: string }>; label: string; value: number; tone: string }) {
  return (
    <Card className="flex items-center gap-4 p-4">
      <span className={cn("flex size-10 shrink-0 items-center justify-center rounded-lg", tone)} aria-hidden="true">
        <Icon className="size-5" />
      </span>
      <div className="grid">
        <dt className="text-sm text-muted-foreground">{label}</dt>
        <dd className="font-heading text-2xl font-bold">{value}</dd>
      </div>
    </Card>
  );
}

function useRiskExports(risks: readonly Risk[], projectName: string | null | undefined) {
  const [pdfRunning, setPdfRunning] = useState(false);
  const [xlsxRunning, setXlsxRunning] = useState(false);

  const exportPdf = async () => {
    setPdfRunning(true);
    try {
      const blob = await exportRisksPdf();
      const name = saveFile(blob, `Analyse_Risques_${format(new Date(), "yyyy-MM-dd")}.pdf`);
      toast({ title: "Export PDF créé", description: savedFileMessage(name) });
    } catch (error) {
      console.error("Risk PDF export failed:", error);
      const message = error instanceof Error ? error.message.trim() : "";
      toast({ variant: "destructive", title: "Erreur", description: message || "Impossible de créer l'export PDF." });
    } finally {
      setPdfRunning(false);
    }
  };

  const exportXlsx = async () => {
    setXlsxRunning(true);
    try {
      const now = new Date();
      const bytes = await buildRisksWorkbook(risks, projectName, now);
      const name = saveContent(bytes, risksWorkbookFileName(now), XLSX_MEDIA_TYPE);
      toast({ title: "Export Excel créé", description: savedFileMessage(name) });
    } catch (error) {
      console.error("Risk Excel export failed:", error);
      const message = error instanceof Error ? error.message.trim() : "";
      toast({ variant: "destructive", title: "Erreur", description: message || "Impossible de créer l'export Excel." });
    } finally {
      setXlsxRunning(false);
    }
  };

  return { exportPdf, exportXlsx, pdfRunning, xlsxRunning };
}

export default function RisksPage() {
  const risksQuery = useRisks();
  const categoriesQuery = useRiskCategories();
  const settingsQuery = useProjectSettings();
  const [categoriesOpen, setCategoriesOpen] = useState(false);

  const risks = risksQuery.data ?? EMPTY;
  const categories = categoriesQuery.data ?? [];
  const figures = riskFigures(risks);
  const exports = useRiskExports(risks, settingsQuery.data?.projectName);

  return (
    <div className="mx-auto grid w-full max-w-[96rem] gap-6 p-4 md:p-8">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div className="grid gap-1">
          <h1 className="page-heading text-3xl font-bold">Analyse de risques</h1>
          <p className="text-sm text-muted-foreground">Identifiez, évaluez et atténuez les risques de votre projet TPI</p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <Button id="risks-categories-btn" variant="outline" onClick={() => setCategoriesOpen(true)}>
            <Tags aria-hidden="true" />
            Catégories
          </Button>
          {risks.length > 0 && (
            <>
              <Button variant="outline" onClick={() => void exports.exportPdf()} loading={exports.pdfRunning}>
                {!exports.pdfRunning && <FileText aria-hidden="true" />}
                Exporter PDF
              </Button>
              <Button variant="outline" onClick={() => void exports.exportXlsx()} loading={exports.xlsxRunning}>
                {!exports.xlsxRunning && <FileSpreadsheet aria-hidden="true" />}
                Exporter Excel
              </Button>
            </>
          )}
        </div>
      </header>

      {risksQuery.isPending ? (
        <div className="flex justify-center py-16" role="status" aria-label="Chargement">
          <Spinner className="size-8" />
        </div>
      ) : risksQuery.isError ? (
        <div className="flex flex-col items-center gap-3 py-16 text-center text-destructive" role="alert">
          <CircleX className="size-10" aria-hidden="true" />
          <p>Erreur lors du chargement des risques.</p>
        </div>
      ) : (
        <>
          <dl id="risks-kpi-cards" className="grid gap-4 sm:grid-cols-2 xl:grid-cols-4">
            <Figure icon={AlertTriangle} label="Risques identifiés" value={figures.total} tone="bg-primary/10 text-primary" />
            <Figure icon={OctagonAlert} label="Critiques" value={figures.extreme} tone="bg-red-500/15 text-red-600" />
            <Figure icon={TrendingUp} label="Élevés" value={figures.high} tone="bg-orange-500/15 text-orange-600" />
            <Figure icon={ShieldCheck} label="Non poursuivables" value={figures.cannotContinue} tone="bg-amber-500/15 text-amber-700" />
          </dl>
          <RisksTable risks={risks} choices={categoryChoices(categoriesQuery.data)} />
          <RiskMatrixCard />
        </>
      )}

      <RiskCategoriesDialog open={categoriesOpen} onOpenChange={setCategoriesOpen} categories={categories} />
    </div>
  );
}
