// "Dossier de projet": the report written section by section, counted against the TPI target,
// saved all at once, versioned, and printed.

import { Clock, FileText, History, Printer, Save } from "lucide-react";
import { memo, useCallback, useEffect, useRef, useState } from "react";
import { useSearchParams } from "react-router";
import { useDocument, useDocuments, useDocumentVersions } from "../api";
import { Badge, Button, Card, cn, SimpleSelect, Spinner } from "../components";
import {
  DOCUMENT_STATUS_LABELS,
  DOCUMENT_STATUS_OPTIONS,
  labelOf,
  type DocumentSection,
  type DocumentStatus,
  type DocumentVersion,
  type DocumentWithSections,
  type Id,
} from "../records";
import { useLeaveGuard } from "../app/leave-guard";
import {
  chooseDocument,
  dossierPrintTitle,
  formatCount,
  formatVersionMoment,
  isDocumentStatus,
  pendingSectionsText,
  reportBar,
  reportLengthTone,
  TONE_FILL,
  TONE_TEXT,
} from "./dossier/dossier-rules";
import { documentStatusBadge } from "./deliverables/deliverable-rules";
import { flushPrintCopies } from "./dossier/print-copy";
import { SectionCard } from "./dossier/section-card";
import { plainLength } from "./dossier/text-length";
import { useDossierEdits } from "./dossier/use-dossier-edits";
import { printWithTitle } from "./print-document";

const LEAVE_QUESTION = "Des modifications ne sont pas sauvegardées. Quitter la page ?";

/**
 * Plain lengths of the sections' current texts. Each is measured again only when its text
 * changes, so a keystroke measures one section, not the whole report.
 */
function usePlainLengths(sections: readonly DocumentSection[], texts: readonly string[]): number[] {
  const measured = useRef(new Map<Id, { text: string; length: number }>());
  return sections.map((section, index) => {
    const text = texts[index]!;
    const known = measured.current.get(section.id);
    if (known && known.text === text) return known.length;
    const length = plainLength(text);
    measured.current.set(section.id, { text, length });
    return length;
  });
}

const VersionsPanel = memo(function VersionsPanel({ versions }: { versions: DocumentVersion[] }) {
  return (
    <Card className="no-print grid gap-2 p-4" data-versions-panel>
      <h2 className="flex items-center gap-2 font-heading text-sm font-semibold">
        <History className="size-4" aria-hidden="true" />
        Historique des versions
      </h2>
      <ul className="grid max-h-48 gap-1 overflow-y-auto text-sm">
        {versions.map((version) => (
          <li key={version.id} className="flex items-center justify-between gap-3 rounded-md px-2 py-1 hover:bg-muted/50">
            <span className="font-medium">Version {version.versionNumber}</span>
            <span className="flex items-center gap-1.5 text-xs text-muted-foreground">
              <Clock className="size-3.5" aria-hidden="true" />
              {formatVersionMoment(version.createdAt)}
            </span>
          </li>
        ))}
      </ul>
    </Card>
  );
});

interface HeaderControlsProps {
  status: string;
  versionCount: number;
  showVersions: boolean;
  creatingVersion: boolean;
  onStatus: (status: DocumentStatus) => void;
  onToggleVersions: () => void;
  onPrint: () => void;
  onCreateVersion: () => void;
}

// Its own component, so that a keystroke, which changes only the lengths, leaves it alone.
const HeaderControls = memo(function HeaderControls({
  status,
  versionCount,
  showVersions,
  creatingVersion,
  onStatus,
  onToggleVersions,
  onPrint,
  onCreateVersion,
}: HeaderControlsProps) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <div className="w-36">
        <SimpleSelect
          aria-label="Statut"
          value={isDocumentStatus(status) ? status : undefined}
          options={DOCUMENT_STATUS_OPTIONS}
          onValueChange={(value) => {
            if (isDocumentStatus(value) && value !== status) onStatus(value);
          }}
        />
      </div>
      <Button variant="outline" aria-pressed={showVersions} onClick={onToggleVersions}>
        <History aria-hidden="true" />
        Versions ({versionCount})
      </Button>
      <Button variant="outline" onClick={onPrint}>
        <Printer aria-hidden="true" />
        PDF
      </Button>
      <Button loading={creatingVersion} onClick={onCreateVersion}>
        Créer version
      </Button>
    </div>
  );
});

function printDossier() {
  flushPrintCopies();
  printWithTitle(dossierPrintTitle(new Date()));
}

function DossierEditor({ document, versions }: { document: DocumentWithSections; versions: DocumentVersion[] }) {
  const edits = useDossierEdits(document.id);
  const { pending, setEdit } = edits;
  useLeaveGuard(pending.size > 0, LEAVE_QUESTION);

  const [openPositions, setOpenPositions] = useState<ReadonlySet<number>>(() => new Set([0]));
  const [showVersions, setShowVersions] = useState(false);
  const toggle = useCallback((position: number) => {
    setOpenPositions((previous) => {
      const next = new Set(previous);
      if (!next.delete(position)) next.add(position);
      return next;
    });
  }, []);

  // Printing from the browser's own command gets up-to-date copies as well.
  useEffect(() => {
    window.addEventListener("beforeprint", flushPrintCopies);
    return () => window.removeEventListener("beforeprint", flushPrintCopies);
  }, []);

  const sections = document.sections;
  const texts = sections.map((s) => pending.get(s.id) ?? s.content);
  const lengths = usePlainLengths(sections, texts);
  const reportLength = lengths.reduce((sum, n) => sum + n, 0);
  const bar = reportBar(reportLength);

  const { changeStatus, createVersion } = edits;
  const toggleVersions = useCallback(() => setShowVersions((on) => !on), []);
  const onCreateVersion = useCallback(() => void createVersion(), [createVersion]);

  return (
    <div className="mx-auto grid w-full max-w-5xl gap-4 p-4 md:p-8 print:max-w-none print:p-0">
      <header className="no-print grid gap-3">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div className="grid gap-1.5">
            <div className="flex flex-wrap items-center gap-2">
              <h1 className="font-heading text-2xl font-bold">{document.title}</h1>
              <Badge variant={documentStatusBadge(document.status)} data-status-badge>{labelOf(DOCUMENT_STATUS_LABELS, document.status)}</Badge>
            </div>
            <p className={cn("text-sm tabular-nums", TONE_TEXT[reportLengthTone(reportLength)])} data-report-length>
              {formatCount(reportLength)} / 15'000 – 22'000 caractères
            </p>
          </div>
          <HeaderControls
            status={document.status}
            versionCount={versions.length}
            showVersions={showVersions}
            creatingVersion={edits.creatingVersion}
            onStatus={changeStatus}
            onToggleVersions={toggleVersions}
            onPrint={printDossier}
            onCreateVersion={onCreateVersion}
          />
        </div>
        <div className="h-2 w-full overflow-hidden rounded-full bg-muted" data-report-bar data-tone={bar.tone}>
          <div className={cn("h-full rounded-full transition-[width]", TONE_FILL[bar.tone])} style={{ width: `${bar.percent}%` }} />
        </div>
      </header>

      {showVersions && versions.length > 0 && <VersionsPanel versions={versions} />}

      {pending.size > 0 && (
        <div
          className="no-print sticky top-0 z-30 flex flex-wrap items-center justify-between gap-3 rounded-lg border border-amber-500/40 bg-amber-50 px-4 py-2.5 text-sm text-amber-900 shadow-sm dark:bg-amber-950 dark:text-amber-100"
          role="status"
          data-unsaved-banner
        >
          <span>{pendingSectionsText(pending.size)}</span>
          <Button size="sm" loading={edits.saving} onClick={() => void edits.saveAll()}>
            <Save aria-hidden="true" />
            Sauvegarder tout
          </Button>
        </div>
      )}

      <div className="grid gap-3 print:block" data-dossier-sections>
        {sections.map((section, index) => (
          <SectionCard
            key={section.id}
            section={section}
            position={index}
            text={texts[index]!}
            plainLength={lengths[index]!}
            modified={pending.has(section.id)}
            open={openPositions.has(index)}
            onToggle={toggle}
            onEdit={setEdit}
          />
        ))}
      </div>
    </div>
  );
}

export default function DossierPage() {
  const [params] = useSearchParams();
  const documents = useDocuments();
  const chosen = documents.data ? chooseDocument(documents.data, params.get("id")) : null;
  const document = useDocument(chosen?.id);
  const versions = useDocumentVersions(chosen?.id);

  if (documents.isError || (chosen && document.isError)) {
    return (
      <div className="flex flex-col items-center justify-center gap-3 p-12 text-center" role="alert">
        <FileText className="size-10 text-muted-foreground" aria-hidden="true" />
        <p className="text-sm text-muted-foreground">Impossible de charger le dossier de projet.</p>
      </div>
    );
  }
  if (documents.isPending || (chosen && document.isPending)) {
    return (
      <div className="flex justify-center p-12" role="status" aria-label="Chargement">
        <Spinner className="size-8" />
      </div>
    );
  }
  if (!chosen || !document.data) {
    return (
      <div className="flex flex-col items-center justify-center gap-2 p-12 text-center">
        <FileText className="size-10 text-muted-foreground" aria-hidden="true" />
        <p className="font-medium">Aucun dossier de projet trouvé.</p>
        <p className="text-sm text-muted-foreground">Créez d'abord un document de type "rapport" depuis la page Livrables.</p>
      </div>
    );
  }
  // Another document is another page: its edits, open sections and panel start afresh.
  return <DossierEditor key={chosen.id} document={document.data} versions={versions.data ?? []} />;
}
