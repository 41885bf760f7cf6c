// Rows of the register's table: the header, a risk as read, and the one row being edited.
//
// The table is laid out as a grid of rows with fixed column widths rather than as an HTML
// table: each row then lays itself out alone, and a row off screen is skipped by the browser
// (content-visibility) while staying in the page for find in page, the keyboard and assistive
// technologies (the elements keep their table roles). A register of hundreds of risks with
// paragraphs of text draws in a fraction of the time an HTML table needs to measure it whole.

import { ArrowDown, ArrowUp, Check, Pencil, Trash2, X } from "lucide-react";
import { memo, useState, type CSSProperties, type ReactNode } from "react";
import { Button, cn, Input, SimpleSelect } from "../../components";
import type { Id, Risk } from "../../records";
import { LevelBadge } from "./risk-matrix-card";
import { RISK_CONTINUE_VALUES, RISK_LIKELIHOODS, RISK_SEVERITIES, riskLevel } from "./risk-matrix";
import { categoryChoicesFor, riskNumberText, type RiskDraft } from "./risk-register";

const asOptions = (values: readonly string[]) => values.map((value) => ({ value, label: value }));
const SEVERITY_OPTIONS = asOptions(RISK_SEVERITIES);
const LIKELIHOOD_OPTIONS = asOptions(RISK_LIKELIHOODS);
const CONTINUE_OPTIONS = asOptions(RISK_CONTINUE_VALUES);

/** #, title, category, description, severity, likelihood, level, strategy, severity, likelihood, level, continue, actions (rem). */
const COLUMN_WIDTHS = [4, 12, 9, 14, 8, 8.5, 6, 14, 8, 8.5, 6, 6.5, 9.5];
/** The two long texts share whatever a wider screen leaves. */
const GROWING = new Set([3, 7]);
const COLUMNS = COLUMN_WIDTHS.map((width, index) => (GROWING.has(index) ? `minmax(${width}rem, 1fr)` : `${width}rem`));
/** The narrowest the table gets. */
export const TABLE_MIN_WIDTH = `${COLUMN_WIDTHS.reduce((sum, width) => sum + width, 0)}rem`;
const ROW_STYLE: CSSProperties = { gridTemplateColumns: COLUMNS.join(" ") };

// The action column stays at the right edge while the table scrolls sideways: it needs its own background.
const STICKY = "sticky right-0 z-10 border-l";
const CELL = "min-w-0 px-3 py-2";
const BEFORE_TINT = "bg-orange-100 text-orange-900 dark:bg-orange-950 dark:text-orange-100";
const AFTER_TINT = "bg-emerald-100 text-emerald-900 dark:bg-emerald-950 dark:text-emerald-100";
const GROUP = "px-3 py-2 text-left text-xs font-bold uppercase tracking-wide";

function HeaderCell({ children, className, span }: { children?: ReactNode; className?: string; span?: number }) {
  return (
    <th
      role="columnheader"
      aria-colspan={span}
      style={span ? { gridColumn: `span ${span}` } : undefined}
      className={cn("whitespace-nowrap px-3 py-2 text-left text-xs font-semibold", className)}
    >
      {children}
    </th>
  );
}

export function RisksTableHeader() {
  return (
    <thead role="rowgroup" className="block">
      <tr role="row" className="grid border-b" style={ROW_STYLE}>
        <HeaderCell span={4} className={cn(GROUP, "bg-muted")}>
          Identification du risque
        </HeaderCell>
        <HeaderCell span={3} className={cn(GROUP, BEFORE_TINT)}>
          Avant atténuation
        </HeaderCell>
        <HeaderCell span={5} className={cn(GROUP, AFTER_TINT)}>
          Après atténuation
        </HeaderCell>
        <HeaderCell className={cn(STICKY, "bg-muted")}>Actions</HeaderCell>
      </tr>
      <tr role="row" className="grid border-b" style={ROW_STYLE}>
        <HeaderCell className="bg-muted">#</HeaderCell>
        <HeaderCell className="bg-muted">Titre</HeaderCell>
        <HeaderCell className="bg-muted">Catégorie</HeaderCell>
        <HeaderCell className="bg-muted">Description</HeaderCell>
        <HeaderCell className={BEFORE_TINT}>Gravité</HeaderCell>
        <HeaderCell className={BEFORE_TINT}>Probabilité</HeaderCell>
        <HeaderCell className={BEFORE_TINT}>Niveau</HeaderCell>
        <HeaderCell className={AFTER_TINT}>Stratégie d'atténuation</HeaderCell>
        <HeaderCell className={AFTER_TINT}>Gravité</HeaderCell>
        <HeaderCell className={AFTER_TINT}>Probabilité</HeaderCell>
        <HeaderCell className={AFTER_TINT}>Niveau</HeaderCell>
        <HeaderCell className={AFTER_TINT}>Continuer?</HeaderCell>
        <HeaderCell className={cn(STICKY, "bg-muted")} />
      </tr>
    </thead>
  );
}

function Cell({ children, className }: { children?: ReactNode; className?: string }) {
  return (
    <td role="cell" className={cn(CELL, className)}>
      {children}
    </td>
  );
}

function ContinuePill({ value }: { value: string }) {
  return (
    <span
      className={cn(
        "inline-flex rounded-full px-2 py-0.5 text-xs font-semibold",
        value === "Oui" ? "bg-emerald-500 text-white" : "bg-red-600 text-white",
      )}
    >
      {value}
    </span>
  );
}

// A native hint: a tooltip component on each of four buttons of hundreds of rows costs more
// than drawing the rows themselves.
function IconAction({ label, hint, onClick, disabled, children, className }: {
  label: string;
  hint: string;
  onClick: () => void;
  disabled?: boolean;
  children: ReactNode;
  className?: string;
}) {
  return (
    <Button variant="ghost" size="icon" className={cn("size-8", className)} aria-label={label} title={hint} onClick={onClick} disabled={disabled}>
      {children}
    </Button>
  );
}

export interface ReadRowProps {
  risk: Risk;
  index: number;
  count: number;
  moving: boolean;
  onMove: (index: number, direction: -1 | 1) => void;
  onEdit: (risk: Risk) => void;
  onDelete: (id: Id) => void;
}

export const ReadRow = memo(function ReadRow({ risk, index, count, moving, onMove, onEdit, onDelete }: ReadRowProps) {
  // The actions are invisible until the row is pointed at or focused; their icons are drawn
  // from then on only.
  const [active, setActive] = useState(false);
  const activate = active ? undefined : () => setActive(true);
  return (
    <tr
      role="row"
      className="group grid border-b bg-card [contain-intrinsic-size:auto_5rem] [content-visibility:auto] hover:bg-muted/40"
      style={ROW_STYLE}
      data-risk-row={risk.id}
      onPointerEnter={activate}
      onFocus={activate}
    >
      <Cell className="whitespace-nowrap font-mono text-xs">{riskNumberText(risk.riskNumber)}</Cell>
      <Cell className="break-words font-medium">{risk.title}</Cell>
      <Cell className="break-words">{risk.category}</Cell>
      <Cell className="break-words text-muted-foreground">{risk.description}</Cell>
      <Cell>{risk.beforeSeverity}</Cell>
      <Cell>{risk.beforeLikelihood}</Cell>
      <Cell>
        <LevelBadge level={riskLevel(risk.beforeSeverity, risk.beforeLikelihood)} />
      </Cell>
      <Cell className="break-words text-muted-foreground">{risk.mitigationStrategy}</Cell>
      <Cell>{risk.afterSeverity}</Cell>
      <Cell>{risk.afterLikelihood}</Cell>
      <Cell>
        <LevelBadge level={riskLevel(risk.afterSeverity, risk.afterLikelihood)} />
      </Cell>
      <Cell>
        <ContinuePill value={risk.canContinue} />
      </Cell>
      <td role="cell" className={cn(STICKY, "flex items-start bg-card px-1 py-1 group-hover:bg-muted")}>
        {/* Shown on hover, and to keyboard users as soon as one of them has the focus. */}
        <div className="flex items-center gap-0.5 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
          <IconAction label="Monter le risque" hint="Monter" onClick={() => onMove(index, -1)} disabled={index === 0 || moving}>
            {active && <ArrowUp />}
          </IconAction>
          <IconAction label="Descendre le risque" hint="Descendre" onClick={() => onMove(index, 1)} disabled={index === count - 1 || moving}>
            {active && <ArrowDown />}
          </IconAction>
          <IconAction label="Modifier" hint="Modifier" onClick={() => onEdit(risk)}>
            {active && <Pencil />}
          </IconAction>
          <IconAction label="Supprimer" hint="Supprimer" onClick={() => onDelete(risk.id)} className="text-destructive">
            {active && <Trash2 />}
          </IconAction>
        </div>
      </td>
    </tr>
  );
});

export interface EditRowProps {
  draft: RiskDraft;
  choices: readonly string[];
  number: string;
  saving: boolean;
  onChange: (draft: RiskDraft) => void;
  onSave: () => void;
  onCancel: () => void;
}

export function EditRow({ draft, choices, number, saving, onChange, onSave, onCancel }: EditRowProps) {
  const set = (key: keyof RiskDraft) => (value: string) => onChange({ ...draft, [key]: value });
  const text = (key: keyof RiskDraft, placeholder: string) => (
    <Input
      value={draft[key]}
      placeholder={placeholder}
      aria-label={placeholder}
      className="h-9"
      onChange={(event) => set(key)(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Enter") onSave();
      }}
    />
  );
  const select = (key: keyof RiskDraft, label: string, options: { value: string; label: string }[]) => (
    <SimpleSelect value={draft[key] || undefined} onValueChange={set(key)} options={options} aria-label={label} className="h-9" />
  );
  const tint = "bg-sky-50 dark:bg-sky-950";
  return (
    <tr role="row" className={cn("grid border-b", tint)} style={ROW_STYLE} data-risk-edit-row>
      <Cell className="whitespace-nowrap font-mono text-xs">{number}</Cell>
      <Cell>{text("title", "Titre du risque")}</Cell>
      <Cell>{select("category", "Catégorie", asOptions(categoryChoicesFor(choices, draft.category)))}</Cell>
      <Cell>{text("description", "Description")}</Cell>
      <Cell>{select("beforeSeverity", "Gravité avant atténuation", SEVERITY_OPTIONS)}</Cell>
      <Cell>{select("beforeLikelihood", "Probabilité avant atténuation", LIKELIHOOD_OPTIONS)}</Cell>
      <Cell>
        <LevelBadge level={riskLevel(draft.beforeSeverity, draft.beforeLikelihood)} />
      </Cell>
      <Cell>{text("mitigationStrategy", "Stratégie")}</Cell>
      <Cell>{select("afterSeverity", "Gravité après atténuation", SEVERITY_OPTIONS)}</Cell>
      <Cell>{select("afterLikelihood", "Probabilité après atténuation", LIKELIHOOD_OPTIONS)}</Cell>
      <Cell>
        <LevelBadge level={riskLevel(draft.afterSeverity, draft.afterLikelihood)} />
      </Cell>
      <Cell>{select("canContinue", "Continuer?", CONTINUE_OPTIONS)}</Cell>
      <td role="cell" className={cn(STICKY, tint, "flex items-start gap-0.5 px-1 py-2")}>
        <IconAction label="Sauvegarder" hint="Sauvegarder" onClick={onSave} disabled={saving} className="text-emerald-600">
          <Check />
        </IconAction>
        <IconAction label="Annuler" hint="Annuler" onClick={onCancel} disabled={saving}>
          <X />
        </IconAction>
      </td>
    </tr>
  );
}
