// The register's table: which row is edited, saving, moving and deleting risks.

import { Plus, ShieldAlert } from "lucide-react";
import { Fragment, useCallback, useState } from "react";
import { serviceErrorText, useCreateRisk, useDeleteRisk, useReorderRisks, useUpdateRisk } from "../../api";
import { Button, ConfirmDialog, toast } from "../../components";
import { RISK_REQUIRED_TOAST, type Id, type Risk } from "../../records";
import { draftToInput, newRiskDraft, riskNumberText, riskToDraft, swappedOrder, type RiskDraft } from "./risk-register";
import { EditRow, ReadRow, RisksTableHeader, TABLE_MIN_WIDTH } from "./risk-rows";

type Editing = null | "new" | Id;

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
          <table role="table" className="block text-sm" style={{ width: `max(100%, ${TABLE_MIN_WIDTH})` }}>
            <RisksTableHeader />
            <tbody role="rowgroup" className="block">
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
