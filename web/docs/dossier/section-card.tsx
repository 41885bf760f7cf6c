// One section of the dossier: a header that opens and closes it, its editor while open, and
// its printed copy. Closed sections have no editor at all, which keeps a long report light.

import { ChevronRight } from "lucide-react";
import { lazy, memo, Suspense, useCallback } from "react";
import { Card, cn } from "../../components";
import type { DocumentSection, Id } from "../../records";
import { formatCount, sectionHeaderBar, TONE_FILL } from "./dossier-rules";
import { PrintCopy } from "./print-copy";
import { EditorPlaceholder } from "./editor-placeholder";

// The editor and its libraries load with the first open section, after the page is drawn.
const SectionEditor = lazy(() => import("./section-editor").then((module) => ({ default: module.SectionEditor })));

export interface SectionCardProps {
  section: DocumentSection;
  position: number;
  /** The pending edit when there is one, else the stored content. */
  text: string;
  plainLength: number;
  modified: boolean;
  open: boolean;
  onToggle: (position: number) => void;
  onEdit: (sectionId: Id, html: string) => void;
}

export const SectionCard = memo(function SectionCard({
  section,
  position,
  text,
  plainLength,
  modified,
  open,
  onToggle,
  onEdit,
}: SectionCardProps) {
  const bar = sectionHeaderBar(plainLength, section.minChars);
  const onChange = useCallback((html: string) => onEdit(section.id, html), [onEdit, section.id]);
  const bodyId = `dossier-section-${section.id}`;
  return (
    <Card
      className="overflow-hidden print:overflow-visible print:rounded-none print:border-0 print:bg-white print:text-black print:shadow-none"
      data-section-card
    >
      <button
        type="button"
        className="no-print flex w-full items-center gap-3 px-4 py-3 text-left hover:bg-muted/50"
        aria-expanded={open}
        aria-controls={open ? bodyId : undefined}
        onClick={() => onToggle(position)}
      >
        <ChevronRight
          className={cn("size-4 shrink-0 text-muted-foreground transition-transform", open && "rotate-90")}
          aria-hidden="true"
        />
        <span className="min-w-0 flex-1 truncate font-medium">{section.title}</span>
        {modified && <span className="text-xs font-medium text-amber-600 dark:text-amber-400">Modifié</span>}
        <span className="shrink-0 text-xs tabular-nums text-muted-foreground">{formatCount(plainLength)} car.</span>
        {bar && (
          <span className="h-1.5 w-16 shrink-0 overflow-hidden rounded-full bg-muted" data-section-bar data-tone={bar.tone}>
            <span className={cn("block h-full rounded-full", TONE_FILL[bar.tone])} style={{ width: `${bar.percent}%` }} />
          </span>
        )}
      </button>
      {open && (
        <div id={bodyId} className="no-print px-4 pb-4">
          <Suspense fallback={<EditorPlaceholder />}>
            <SectionEditor
              label={section.title}
              content={text}
              minChars={section.minChars}
              maxChars={section.maxChars}
              onChange={onChange}
            />
          </Suspense>
        </div>
      )}
      <PrintCopy title={section.title} text={text} />
    </Card>
  );
});
