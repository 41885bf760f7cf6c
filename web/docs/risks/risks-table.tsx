// The register's table: read rows, the one row being edited, moving and deleting risks.

import { ArrowDown, ArrowUp, Check, Pencil, Plus, ShieldAlert, Trash2, X } from "lucide-react";
import { Fragment, memo, useCallback, useState, type ReactNode } from "react";
import { serviceErrorText, useCreateRisk, useDeleteRisk, useReorderRisks, useUpdateRisk } from "../../api";
import { Button, ConfirmDialog, cn, Input, SimpleSelect, SimpleTooltip, toast } from "../../components";
import { RISK_REQUIRED_TOAST, type Id, type Risk } from "../../records";
import { LevelBadge } from "./risk-matrix-card";
import { RISK_CONTINUE_VALUES, RISK_LIKELIHOODS, RISK_SEVERITIES, riskLevel } from "./risk-matrix";
import {
  categoryChoicesFor,
  draftToInput,
  newRiskDraft,
  riskNumberText,
  riskToDraft,
  swappedOrder,
  type RiskDraft,
} from "./risk-register";

const asOptions = (values: readonly string[]) => values.map((value) => ({ value, label: value }));
const SEVERITY_OPTIONS = asOptions(RISK_SEVERITIES);
const LIKELIHOOD_OPTIONS = asOptions(RISK_LIKELIHOODS);
const CONTINUE_OPTIONS = asOptions(RISK_CONTINUE_VALUES);

// The action column stays at the right edge while the table scrolls sideways: it needs its own background.
const STICKY = "sticky right-0 z-10 border-l";
const CELL = "px-3 py-2 align-top";
const BEFORE_TINT = "bg-orange-100 text-orange-900 dark:bg-orange-950 dark:text-orange-100";
const AFTER_TINT = "bg-emerald-100 text-emerald-900 dark:bg-emerald-950 dark:text-emerald-100";

type Editing = null | "new" | Id;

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

function IconAction({ label, hint, onClick, disabled, children, className }: {
  label: string;
  hint: string;
  onClick: () => void;
  disabled?: boolean;
  children: ReactNode;
  className?: string;
}) {
  const button = (
    <Button variant="ghost" size="icon" className={cn("size-8", className)} aria-label={label} onClick={onClick} disabled={disabled}>
      {children}
    </Button>
  );
  // A disabled button receives no pointer events: its hint would never show.
  return disabled ? button : <SimpleTooltip content={hint}>{button}</SimpleTooltip>;
}

interface ReadRowProps {
  risk: Risk;
  index: number;
  count: number;
  moving: boolean;
  onMove: (index: number, direction: -1 | 1) => void;
  onEdit: (risk: Risk) => void;
  onDelete: (id: Id) => void;
}

const ReadRow = memo(function ReadRow({ risk, index, count, moving, onMove, onEdit, onDelete }: ReadRowProps) {
  return (
    <tr className="group border-b bg-card hover:bg-muted/40" data-risk-row={risk.id}>
      <td className={cn(CELL, "whitespace-nowrap font-mono text-xs")}>{riskNumberText(risk.riskNumber)}</td>
      <td className={cn(CELL, "min-w-40 font-medium")}>{risk.title}</td>
      <td className={cn(CELL, "whitespace-nowrap")}>{risk.category}</td>
      <td className={cn(CELL, "min-w-56 text-muted-foreground")}>{risk.description}</td>
      <td className={CELL}>{risk.beforeSeverity}</td>
      <td className={CELL}>{risk.beforeLikelihood}</td>
      <td className={CELL}>
        <LevelBadge level={riskLevel(risk.beforeSeverity, risk.beforeLikelihood)} />
      </td>
      <td className={cn(CELL, "min-w-56 text-muted-foreground")}>{risk.mitigationStrategy}</td>
      <td className={CELL}>{risk.afterSeverity}</td>
      <td className={CELL}>{risk.afterLikelihood}</td>
      <td className={CELL}>
        <LevelBadge level={riskLevel(risk.afterSeverity, risk.afterLikelihood)} />
      </td>
      <td className={CELL}>
        <ContinuePill value={risk.canContinue} />
      </td>
      <td className={cn(STICKY, "bg-card px-1 py-1 align-middle group-hover:bg-muted")}>
        {/* Shown on hover, and to keyboard users as soon as one of them has the focus. */}
        <div className="flex items-center gap-0.5 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
          <IconAction label="Monter le risque" hint="Monter" onClick={() => onMove(index, -1)} disabled={index === 0 || moving}>
            <ArrowUp />
          </IconAction>
          <IconAction label="Descendre le risque" hint="Descendre" onClick={() => onMove(index, 1)} disabled={index === count - 1 || moving}>
            <ArrowDown />
          </IconAction>
          <IconAction label="Modifier" hint="Modifier" onClick={() => onEdit(risk)}>
            <Pencil />
          </IconAction>
          <IconAction label="Supprimer" hint="Supprimer" onClick={() => onDelete(risk.id)} className="text-destructive">
            <Trash2 />
          </IconAction>
        </div>
      </td>
    </tr>
  );
});

interface EditRowProps {
  draft: RiskDraft;
  choices: readonly string[];
  number: string;
  saving: boolean;
  onChange: (draft: RiskDraft) => void;
  onSave: () => void;
  onCancel: () => void;
}

function EditRow({ draft, choices, number, saving, onChange, onSave, onCancel }: EditRowProps) {
  const set = (key: keyof RiskDraft) => (value: string) => onChange({ ...draft, [key]: value });
  const text = (key: keyof RiskDraft, placeholder: string, className?: string) => (
    <Input
      value={draft[key]}
      placeholder={placeholder}
      aria-label={placeholder}
      className={cn("h-9", className)}
      onChange={(event) => set(key)(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Enter") onSave();
      }}
    />
  );
  const select = (key: keyof RiskDraft, label: string, options: { value: string; label: string }[], width = "w-36") => (
    <SimpleSelect value={draft[key] || undefined} onValueChange={set(key)} options={options} aria-label={label} className={cn("h-9", width)} />
  );
  const tint = "bg-sky-50 dark:bg-sky-950";
  return (
    <tr className={cn("border-b", tint)} data-risk-edit-row>
      <td className={cn(CELL, "whitespace-nowrap font-mono text-xs")}>{number}</td>
      <td className={CELL}>{text("title", "Titre du risque", "min-w-44")}</td>
      <td className={CELL}>{select("category", "Catégorie", asOptions(categoryChoicesFor(choices, draft.category)), "w-44")}</td>
      <td className={CELL}>{text("description", "Description", "min-w-52")}</td>
      <td className={CELL}>{select("beforeSeverity", "Gravité avant atténuation", SEVERITY_OPTIONS)}</td>
      <td className={CELL}>{select("beforeLikelihood", "Probabilité avant atténuation", LIKELIHOOD_OPTIONS)}</td>
      <td className={CELL}>
        <LevelBadge level={riskLevel(draft.beforeSeverity, draft.beforeLikelihood)} />
      </td>
      <td className={CELL}>{text("mitigationStrategy", "Stratégie", "min-w-52")}</td>
      <td className={CELL}>{select("afterSeverity", "Gravité après atténuation", SEVERITY_OPTIONS)}</td>
      <td className={CELL}>{select("afterLikelihood", "Probabilité après atténuation", LIKELIHOOD_OPTIONS)}</td>
      <td className={CELL}>
        <LevelBadge level={riskLevel(draft.afterSeverity, draft.afterLikelihood)} />
      </td>
      <td className={CELL}>{select("canContinue", "Continuer?", CONTINUE_OPTIONS, "w-24")}</td>
      <td className={cn(STICKY, tint, "px-1 py-2 align-top")}>
        <div className="flex items-center gap-0.5">
          <IconAction label="Sauvegarder" hint="Sauvegarder" onClick={onSave} disabled={saving} className="text-emerald-600">
            <Check />
          </IconAction>
          <IconAction label="Annuler" hint="Annuler" onClick={onCancel} disabled={saving}>
            <X />
          </IconAction>
        </div>
      </td>
    </tr>
  );
}

function HeaderCell({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <th scope="col" className={cn("whitespace-nowrap px-3 py-2 text-left text-xs font-semibold", className)}>
      {children}
    </th>
  );
}

export interface RisksTableProps {
  risks: readonly Risk[];
  /** Category names offered by the selects. */
  choices: readonly string[];
}

export function RisksTable({ risks, choices }: RisksTableProps) {
  const [editing, setEditing] = useState<Editing>(null);
  const [draft, setDraft] = useState<RiskDraft>(() => newRiskDraft(choices));
  const [deleteId, setDeleteId] = useState<Id | null>(null);

  const failed = (fallback: string) => (error: Error) => {
    console.error("Risk write failed:", error);
    toast({ variant: "destructive", title: "Erreur", description: serviceErrorText(error) ?? fallback });
  };
  const create = useCreateRisk({ onError: failed("Impossible d'enregistrer le risque.") });
  const update = useUpdateRisk({ onError: failed("Impossible d'enregistrer le risque.") });
  const reorder = useReorderRisks({ onError: failed("Impossible de déplacer le risque.") });
  const remove = useDeleteRisk({
    onError: (error) => {
      console.error("Risk deletion failed:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible de supprimer le risque." });
    },
  });

  const startNew = () => {
    setDraft(newRiskDraft(choices));
    setEditing("new");
  };
  // Stable identities keep the memoised read rows from drawing again when one row is edited.
  const onEdit = useCallback((risk: Risk) => {
    setDraft(riskToDraft(risk));
    setEditing(risk.id);
  }, []);
  const onDelete = useCallback((id: Id) => setDeleteId(id), []);
  const { mutate: sendOrder } = reorder;
  const onMove = useCallback(
    (index: number, direction: -1 | 1) => {
      const order = swappedOrder(
        risks.map((risk) => risk.id),
        index,
        direction,
      );
      if (order) sendOrder({ data: { orderedIds: order } });
    },
    [risks, sendOrder],
  );

  const saving = create.isPending || update.isPending;
  const save = async () => {
    if (saving) return;
    const body = draftToInput(draft);
    if (!body) {
      toast({ variant: "destructive", ...RISK_REQUIRED_TOAST });
      return;
    }
    try {
      if (editing === "new") await create.mutateAsync({ data: body });
      else if (editing !== null) await update.mutateAsync({ id: editing, data: body });
      setEditing(null);
    } catch {
      // Reported by onError; the row stays in edit mode with what was typed.
    }
  };

  const confirmDelete = async () => {
    if (deleteId === null) return;
    try {
      await remove.mutateAsync({ id: deleteId });
      if (editing === deleteId) setEditing(null);
    } catch {
      // Reported by onError.
    }
    setDeleteId(null);
  };

  const editRow = (number: string) => (
    <EditRow
      draft={draft}
      choices={choices}
      number={number}
      saving={saving}
      onChange={setDraft}
      onSave={() => void save()}
      onCancel={() => setEditing(null)}
    />
  );

  const empty = risks.length === 0 && editing !== "new";
  return (
    <div className="grid gap-3">
      <div id="risks-table-container" className="overflow-x-auto rounded-xl border bg-card">
        {empty ? (
          <div className="grid justify-items-center gap-2 px-6 py-12 text-center">
            <ShieldAlert className="size-10 text-muted-foreground" aria-hidden="true" />
            <p className="font-heading text-lg font-semibold">Aucun risque identifié</p>
            <p className="text-sm text-muted-foreground">Commencez par ajouter votre premier risque pour construire la matrice.</p>
          </div>
        ) : (
          <table className="w-full min-w-[80rem] border-collapse text-sm">
            <thead>
              <tr className="border-b">
                <th colSpan={4} scope="colgroup" className="bg-muted px-3 py-2 text-left text-xs font-bold uppercase tracking-wide">
                  Identification du risque
                </th>
                <th colSpan={3} scope="colgroup" className={cn("px-3 py-2 text-left text-xs font-bold uppercase tracking-wide", BEFORE_TINT)}>
                  Avant atténuation
                </th>
                <th colSpan={5} scope="colgroup" className={cn("px-3 py-2 text-left text-xs font-bold uppercase tracking-wide", AFTER_TINT)}>
                  Après atténuation
                </th>
                <th rowSpan={2} scope="col" className={cn(STICKY, "bg-muted px-3 py-2 text-xs font-semibold")}>
                  Actions
                </th>
              </tr>
              <tr className="border-b">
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
              </tr>
            </thead>
            <tbody>
              {risks.map((risk, index) =>
                editing === risk.id ? (
                  <Fragment key={risk.id}>{editRow(riskNumberText(risk.riskNumber))}</Fragment>
                ) : (
                  <ReadRow
                    key={risk.id}
                    risk={risk}
                    index={index}
                    count={risks.length}
                    moving={reorder.isPending}
                    onMove={onMove}
                    onEdit={onEdit}
                    onDelete={onDelete}
                  />
                ),
              )}
              {editing === "new" && editRow("-")}
            </tbody>
          </table>
        )}
      </div>
      {editing === null && (
        <div>
          <Button variant="outline" onClick={startNew}>
            <Plus aria-hidden="true" />
            Ajouter un risque
          </Button>
        </div>
      )}

      <ConfirmDialog
        open={deleteId !== null}
        onOpenChange={(open) => !open && setDeleteId(null)}
        title="Supprimer ce risque ?"
        description="Cette action est irréversible. Le risque sera définitivement supprimé."
        confirmLabel="Supprimer"
        cancelLabel="Annuler"
        destructive
        pending={remove.isPending}
        onConfirm={() => void confirmDelete()}
      />
    </div>
  );
}
