// "Critères d'évaluation": the grid's criteria in order with their weight in the total,
// filtered by category, edited in a dialog and printed.

import { ClipboardCheck, Plus, Printer } from "lucide-react";
import { useMemo, useRef, useState } from "react";
import { useDeleteEvaluationCriterion, useEvaluationCriteria, useTasks } from "../api";
import { Badge, Button, Card, CardContent, CardDescription, CardHeader, CardTitle, cn, Spinner, toast } from "../components";
import type { EvaluationCategory, EvaluationCriterion, Id, Task } from "../records";
import {
  categoryChips,
  criteriaSubtitle,
  filterCriteria,
  linkedTaskTitles,
  sortCriteria,
  totalPoints,
} from "./evaluation/criteria-grid";
import { CriterionCard } from "./evaluation/criterion-card";
import { CriterionDialog, type CriterionDialogState } from "./evaluation/criterion-dialog";
import { printCriteriaCard } from "./evaluation/print-criteria";

const NO_CRITERIA: EvaluationCriterion[] = [];
const NO_TASKS: Task[] = [];

function Chip({ active, onClick, children }: { active: boolean; onClick: () => void; children: string }) {
  return (
    <button
      type="button"
      aria-pressed={active}
      onClick={onClick}
      className={cn(
        "rounded-full border px-3 py-1 text-xs font-medium transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        active ? "border-primary bg-primary text-primary-foreground" : "bg-card text-muted-foreground hover:bg-muted hover:text-foreground",
      )}
    >
      {children}
    </button>
  );
}

export default function EvaluationPage() {
  const criteriaQuery = useEvaluationCriteria();
  const tasksQuery = useTasks();
  const [filter, setFilter] = useState<EvaluationCategory | null>(null);
  const [dialog, setDialog] = useState<CriterionDialogState>(null);
  const cardRef = useRef<HTMLDivElement | null>(null);

  const criteria = criteriaQuery.data ?? NO_CRITERIA;
  const tasks = tasksQuery.data ?? NO_TASKS;
  const sorted = useMemo(() => sortCriteria(criteria), [criteria]);
  const total = totalPoints(criteria);
  const chips = categoryChips(sorted);
  const shown = filterCriteria(sorted, filter);
  const tasksById = useMemo(() => new Map<Id, Task>(tasks.map((task) => [task.id, task])), [tasks]);

  const remove = useDeleteEvaluationCriterion({
    onSuccess: () => toast({ title: "Critère supprimé", description: "Le critère a été retiré." }),
    onError: (error) => {
      console.error("Evaluation criterion deletion failed:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible de supprimer le critère." });
    },
  });

  const askDelete = (criterion: EvaluationCriterion) => {
    if (remove.isPending) return;
    if (!window.confirm(`Supprimer le critère "${criterion.title}" ?`)) return;
    remove.mutate({ id: criterion.id });
  };

  if (criteriaQuery.isPending) {
    return (
      <div className="flex flex-1 items-center justify-center py-24" role="status" aria-label="Chargement">
        <Spinner className="size-8" />
      </div>
    );
  }

  return (
    <div className="mx-auto grid w-full max-w-6xl gap-6 p-4 md:p-8">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <h1 className="page-heading text-3xl font-bold">Critères d'évaluation</h1>
        <div className="flex flex-wrap gap-2">
          {criteria.length > 0 && (
            <Button variant="outline" onClick={() => cardRef.current && printCriteriaCard(cardRef.current)}>
              <Printer aria-hidden="true" />
              Exporter
            </Button>
          )}
          <Button onClick={() => setDialog("new")}>
            <Plus aria-hidden="true" />
            Ajouter un critère
          </Button>
        </div>
      </header>

      <section className="grid gap-4 rounded-xl border bg-gradient-to-r from-primary/10 to-accent/10 p-6 md:grid-cols-[1fr_auto] md:items-center">
        <div className="grid gap-2">
          <Badge className="w-fit">Évaluation</Badge>
          <h2 className="font-heading text-xl font-semibold">Grille d'évaluation TPI</h2>
          <p className="max-w-3xl text-sm text-muted-foreground">
            Les critères d'évaluation définissent les compétences et livrables évalués lors de la soutenance du TPI. Chaque critère
            est associé à un nombre de points et à des indicateurs d'observation.
          </p>
        </div>
        <dl className="grid grid-cols-2 gap-3">
          <div className="rounded-lg border bg-card px-4 py-3 text-center">
            <dt className="text-xs text-muted-foreground">Total critères</dt>
            <dd className="font-heading text-2xl font-bold">{criteria.length}</dd>
          </div>
          <div className="rounded-lg border bg-card px-4 py-3 text-center">
            <dt className="text-xs text-muted-foreground">Points maximum</dt>
            <dd className="font-heading text-2xl font-bold">{total}</dd>
          </div>
        </dl>
      </section>

      {criteriaQuery.isError && (
        <p className="text-sm text-destructive" role="alert">
          Impossible de charger les critères d'évaluation.
        </p>
      )}

      <div ref={cardRef} data-criteria-card>
        <Card>
          <CardHeader>
            <CardTitle className="flex items-center gap-2">
              <ClipboardCheck className="size-5 text-primary" aria-hidden="true" />
              Critères
            </CardTitle>
            <CardDescription>{criteriaSubtitle(criteria.length, filter, shown.length)}</CardDescription>
            {chips.length > 0 && (
              <div className="no-print flex flex-wrap gap-2 pt-2" role="group" aria-label="Filtrer par catégorie">
                <Chip active={filter === null} onClick={() => setFilter(null)}>{`Tous (${criteria.length})`}</Chip>
                {chips.map((chip) => (
                  <Chip
                    key={chip.category}
                    active={filter === chip.category}
                    onClick={() => setFilter((current) => (current === chip.category ? null : chip.category))}
                  >
                    {`${chip.label} (${chip.count})`}
                  </Chip>
                ))}
              </div>
            )}
          </CardHeader>
          <CardContent>
            {shown.length === 0 ? (
              <p className="py-8 text-center text-sm text-muted-foreground">
                Aucun critère d'évaluation. Ajoutez votre premier critère pour définir la grille d'évaluation.
              </p>
            ) : (
              <div className="grid gap-4 lg:grid-cols-2">
                {shown.map((criterion) => (
                  <CriterionCard
                    key={criterion.id}
                    criterion={criterion}
                    totalPoints={total}
                    linkedTitles={linkedTaskTitles(criterion.linkedTaskIds, tasksById)}
                    deleteDisabled={remove.isPending}
                    onEdit={setDialog}
                    onDelete={askDelete}
                  />
                ))}
              </div>
            )}
          </CardContent>
        </Card>
      </div>

      <CriterionDialog state={dialog} onClose={() => setDialog(null)} sorted={sorted} tasks={tasks} />
    </div>
  );
}
