import { Pencil, Trash2 } from "lucide-react";
import { Badge, Button, cn } from "../../components";
import type { EvaluationCriterion } from "../../records";
import { categoryLabel, pointsLabel, shareOf } from "./criteria-grid";

const CATEGORY_COLOURS: Record<string, string> = {
  dco: "bg-violet-500/15 text-violet-700 dark:text-violet-300",
  documentation: "bg-blue-500/15 text-blue-700 dark:text-blue-300",
  presentation: "bg-emerald-500/15 text-emerald-700 dark:text-emerald-300",
};

export interface CriterionCardProps {
  criterion: EvaluationCriterion;
  totalPoints: number;
  linkedTitles: readonly string[];
  deleteDisabled: boolean;
  onEdit: (criterion: EvaluationCriterion) => void;
  onDelete: (criterion: EvaluationCriterion) => void;
}

export function CriterionCard({ criterion, totalPoints, linkedTitles, deleteDisabled, onEdit, onDelete }: CriterionCardProps) {
  const label = categoryLabel(criterion.category);
  const share = shareOf(criterion.maxPoints, totalPoints);
  return (
    <article className="grid content-start gap-3 rounded-xl border bg-card p-4 break-inside-avoid" data-criterion={criterion.id}>
      <header className="flex items-start justify-between gap-3">
        <div className="grid min-w-0 gap-1.5">
          <div className="flex flex-wrap items-center gap-2">
            {criterion.code && (
              <Badge variant="outline" className="font-mono">
                {criterion.code}
              </Badge>
            )}
            {label && (
              <span className={cn("inline-flex items-center rounded-full px-2.5 py-0.5 text-xs font-semibold", CATEGORY_COLOURS[criterion.category ?? ""])}>
                {label}
              </span>
            )}
            <Badge variant="secondary">{pointsLabel(criterion.maxPoints)}</Badge>
          </div>
          <h3 className="font-heading text-base font-semibold leading-snug">{criterion.title}</h3>
        </div>
        <div className="no-print flex shrink-0 gap-1">
          <Button variant="ghost" size="sm" onClick={() => onEdit(criterion)}>
            <Pencil aria-hidden="true" />
            Modifier
          </Button>
          <Button variant="ghost" size="sm" className="text-destructive" disabled={deleteDisabled} onClick={() => onDelete(criterion)}>
            <Trash2 aria-hidden="true" />
            Supprimer
          </Button>
        </div>
      </header>
      {criterion.description && <p className="text-sm text-muted-foreground">{criterion.description}</p>}
      {criterion.indicator && (
        <div className="rounded-lg border bg-muted/50 p-3">
          <p className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">Indicateur d'observation</p>
          <p className="mt-1 whitespace-pre-line text-sm">{criterion.indicator}</p>
        </div>
      )}
      <div className="grid gap-1.5">
        <div className="flex items-center justify-between gap-2 text-sm">
          <span className="text-muted-foreground">Poids dans la note</span>
          <span className="font-medium" data-criterion-weight>
            {`${criterion.maxPoints}/${totalPoints} (${share.rounded}%)`}
          </span>
        </div>
        <div className="h-2 overflow-hidden rounded-full bg-muted" aria-hidden="true">
          <div className={cn("h-full rounded-full bg-primary")} style={{ width: `${share.exact}%` }} data-criterion-bar />
        </div>
      </div>
      {linkedTitles.length > 0 && (
        <ul className="flex flex-wrap gap-1.5" aria-label="Tâches liées">
          {linkedTitles.map((title, index) => (
            <li key={`${index}-${title}`}>
              <Badge variant="outline" className="font-normal">
                {title}
              </Badge>
            </li>
          ))}
        </ul>
      )}
    </article>
  );
}
