// Rules of the evaluation grid with no rendering: order, weights, filters and the criterion form.

import { z } from "zod";
import {
  EVALUATION_CATEGORY_LABELS,
  evaluationCriterionFormSchema,
  formatLinkedTaskIds,
  nullIfBlank,
  parseLinkedTaskIds,
  type EvaluationCategory,
  type EvaluationCriterion,
  type EvaluationCriterionBody,
  type Id,
  type Task,
} from "../../records";
import { roundHalfUp } from "../../planning/rounding";

/** Criteria by `order`, ties kept in the order received. */
export function sortCriteria(criteria: readonly EvaluationCriterion[]): EvaluationCriterion[] {
  return [...criteria].sort((a, b) => a.order - b.order);
}

export function totalPoints(criteria: readonly EvaluationCriterion[]): number {
  return criteria.reduce((sum, criterion) => sum + (Number.isFinite(criterion.maxPoints) ? criterion.maxPoints : 0), 0);
}

/** A criterion's weight in the total: the exact percentage (for the bar) and its rounded value (shown). */
export function shareOf(maxPoints: number, total: number): { exact: number; rounded: number } {
  if (!(total > 0)) return { exact: 0, rounded: 0 };
  const exact = (maxPoints / total) * 100;
  return { exact, rounded: roundHalfUp(exact) };
}

/** "1 pt", "3 pts". */
export function pointsLabel(points: number): string {
  return `${points} pt${points > 1 ? "s" : ""}`;
}

export function categoryLabel(category: string | null | undefined): string | null {
  return category && category in EVALUATION_CATEGORY_LABELS ? EVALUATION_CATEGORY_LABELS[category as EvaluationCategory] : null;
}

export interface CategoryChip {
  category: EvaluationCategory;
  label: string;
  count: number;
}

/** One chip per known category present, in the order of first appearance in the sorted list. */
export function categoryChips(sorted: readonly EvaluationCriterion[]): CategoryChip[] {
  const chips = new Map<EvaluationCategory, CategoryChip>();
  for (const criterion of sorted) {
    const label = categoryLabel(criterion.category);
    if (!label) continue;
    const category = criterion.category as EvaluationCategory;
    const chip = chips.get(category);
    if (chip) chip.count += 1;
    else chips.set(category, { category, label, count: 1 });
  }
  return [...chips.values()];
}

export function filterCriteria(sorted: readonly EvaluationCriterion[], filter: EvaluationCategory | null): EvaluationCriterion[] {
  return filter === null ? [...sorted] : sorted.filter((criterion) => criterion.category === filter);
}

/** The card's subtitle, with or without a category filter. */
export function criteriaSubtitle(total: number, filter: EvaluationCategory | null, shown: number): string {
  if (filter === null) return `Liste des ${total} critères classés par ordre.`;
  return `${shown} critère(s) — ${EVALUATION_CATEGORY_LABELS[filter]}`;
}

/** The order proposed for a new criterion: after the last one, 0 for the first. */
export function nextOrder(sorted: readonly EvaluationCriterion[]): number {
  if (sorted.length === 0) return 0;
  return Math.max(...sorted.map((criterion) => criterion.order)) + 1;
}

/** Titles of the tasks linked to a criterion, in the stored order; ids that match no task are left out. */
export function linkedTaskTitles(linkedTaskIds: string | null | undefined, tasksById: ReadonlyMap<Id, Pick<Task, "title">>): string[] {
  const titles: string[] = [];
  for (const id of parseLinkedTaskIds(linkedTaskIds)) {
    const task = tasksById.get(id);
    if (task) titles.push(task.title);
  }
  return titles;
}

const ORDER_MESSAGE = "L'ordre doit être un nombre entier positif ou nul.";

export const criterionFormSchema = z.object({
  // Two characters that are not blanks: the title is sent trimmed.
  title: z.string().trim().min(2, "Le titre doit faire au moins 2 caractères."),
  description: z.string(),
  indicator: z.string(),
  maxPoints: evaluationCriterionFormSchema.shape.maxPoints,
  order: z.number({ error: ORDER_MESSAGE }).int(ORDER_MESSAGE).min(0, ORDER_MESSAGE),
  linkedTaskIds: z.array(z.number()),
});

export type CriterionFormValues = z.infer<typeof criterionFormSchema>;

export function newCriterionForm(sorted: readonly EvaluationCriterion[]): CriterionFormValues {
  return { title: "", description: "", indicator: "", maxPoints: 3, order: nextOrder(sorted), linkedTaskIds: [] };
}

export function criterionToForm(criterion: EvaluationCriterion): CriterionFormValues {
  return {
    title: criterion.title ?? "",
    description: criterion.description ?? "",
    indicator: criterion.indicator ?? "",
    maxPoints: criterion.maxPoints,
    order: criterion.order,
    linkedTaskIds: parseLinkedTaskIds(criterion.linkedTaskIds),
  };
}

/** The six fields sent on create and update; `code` and `category` are never sent. */
export function formToCriterionBody(form: CriterionFormValues): EvaluationCriterionBody {
  return {
    title: form.title.trim(),
    description: nullIfBlank(form.description),
    indicator: nullIfBlank(form.indicator),
    maxPoints: form.maxPoints,
    linkedTaskIds: formatLinkedTaskIds(form.linkedTaskIds),
    order: form.order,
  };
}

/** Ticking a task adds its id once; unticking removes it. */
export function toggleLinkedTask(ids: readonly Id[], id: Id, ticked: boolean): Id[] {
  const without = ids.filter((other) => other !== id);
  return ticked ? [...without, id] : without;
}
