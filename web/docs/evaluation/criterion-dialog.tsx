// Creating or editing one criterion of the grid.

import { zodResolver } from "@hookform/resolvers/zod";
import { Link2, Target } from "lucide-react";
import { useEffect, useMemo, useRef } from "react";
import { Controller, useForm } from "react-hook-form";
import { useCreateEvaluationCriterion, useUpdateEvaluationCriterion } from "../../api";
import {
  Button,
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  FieldError,
  Input,
  Label,
  Textarea,
  toast,
} from "../../components";
import type { EvaluationCriterion, Task } from "../../records";
import {
  criterionFormSchema,
  criterionToForm,
  formToCriterionBody,
  newCriterionForm,
  toggleLinkedTask,
  type CriterionFormValues,
} from "./criteria-grid";

/** Closed, a new criterion, or the one being edited. */
export type CriterionDialogState = null | "new" | EvaluationCriterion;

export interface CriterionDialogProps {
  state: CriterionDialogState;
  onClose: () => void;
  /** The criteria in order, for the proposed order of a new one. */
  sorted: readonly EvaluationCriterion[];
  tasks: readonly Task[];
}

export function CriterionDialog({ state, onClose, sorted, tasks }: CriterionDialogProps) {
  const open = state !== null;
  const editing = state !== null && state !== "new" ? state : null;
  const initial = useMemo(() => (editing ? criterionToForm(editing) : newCriterionForm(sorted)), [editing, sorted]);
  const form = useForm<CriterionFormValues>({ resolver: zodResolver(criterionFormSchema), defaultValues: initial });
  const { register, handleSubmit, reset, control, formState } = form;
  const errors = formState.errors;
  const titleRef = useRef<HTMLInputElement | null>(null);

  // Each opening starts from the criterion's values or the defaults.
  useEffect(() => {
    if (open) reset(initial);
  }, [open, editing?.id]); // a refetch while open keeps what is typed

  const create = useCreateEvaluationCriterion({
    onSuccess: () => {
      toast({ title: "Critère créé", description: "Le critère d'évaluation a été ajouté." });
      onClose();
    },
    onError: (error) => {
      console.error("Evaluation criterion creation failed:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible de créer le critère." });
    },
  });
  const update = useUpdateEvaluationCriterion({
    onSuccess: () => {
      toast({ title: "Critère modifié", description: "Les modifications ont été enregistrées." });
      onClose();
    },
    onError: (error) => {
      console.error("Evaluation criterion update failed:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible de modifier le critère." });
    },
  });
  const pending = create.isPending || update.isPending;

  const onSubmit = handleSubmit((values) => {
    if (pending) return;
    const data = formToCriterionBody(values);
    if (editing) update.mutate({ id: editing.id, data });
    else create.mutate({ data });
  });

  const titleField = register("title");
  return (
    <Dialog open={open} onOpenChange={(next) => !next && !pending && onClose()}>
      <DialogContent
        className="max-w-2xl"
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          titleRef.current?.focus();
        }}
      >
        <DialogHeader>
          <DialogTitle>{editing ? "Modifier le critère" : "Nouveau critère d'évaluation"}</DialogTitle>
          <DialogDescription className="sr-only">Titre, points, indicateur et tâches liées du critère.</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" noValidate onSubmit={(event) => void onSubmit(event)}>
          <div className="grid gap-2">
            <Label htmlFor="criterion-title" className="flex items-center gap-1.5">
              <Target className="size-3.5 text-muted-foreground" aria-hidden="true" />
              Titre du critère
            </Label>
            <Input
              id="criterion-title"
              placeholder="Ex: Analyse et planification"
              aria-invalid={errors.title ? true : undefined}
              {...titleField}
              ref={(element) => {
                titleField.ref(element);
                titleRef.current = element;
              }}
            />
            <FieldError message={errors.title?.message} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="criterion-description">Description (optionnel)</Label>
            <Textarea id="criterion-description" rows={3} placeholder="Description du critère d'évaluation..." {...register("description")} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="criterion-indicator">Indicateur d'observation (optionnel)</Label>
            <Textarea
              id="criterion-indicator"
              rows={4}
              placeholder="Décrivez ce qui est observé pour les niveaux 0 à 3..."
              aria-describedby="criterion-indicator-help"
              {...register("indicator")}
            />
            <p id="criterion-indicator-help" className="text-xs text-muted-foreground">
              Décrivez les indicateurs observés pour attribuer les points (0 = non atteint, max = pleinement atteint).
            </p>
          </div>
          <div className="grid gap-4 sm:grid-cols-2">
            <div className="grid gap-2">
              <Label htmlFor="criterion-points">Points maximum</Label>
              <Input
                id="criterion-points"
                type="number"
                min={1}
                max={10}
                step={1}
                aria-invalid={errors.maxPoints ? true : undefined}
                {...register("maxPoints", { valueAsNumber: true })}
              />
              <FieldError message={errors.maxPoints?.message} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="criterion-order">Ordre</Label>
              <Input
                id="criterion-order"
                type="number"
                min={0}
                step={1}
                aria-invalid={errors.order ? true : undefined}
                {...register("order", { valueAsNumber: true })}
              />
              <FieldError message={errors.order?.message} />
            </div>
          </div>
          {tasks.length > 0 && (
            <fieldset className="grid gap-2">
              <legend className="mb-2 flex items-center gap-1.5 text-sm font-medium">
                <Link2 className="size-3.5 text-muted-foreground" aria-hidden="true" />
                Tâches liées
              </legend>
              <Controller
                control={control}
                name="linkedTaskIds"
                render={({ field }) => (
                  <ul className="max-h-56 divide-y overflow-y-auto rounded-lg border">
                    {tasks.map((task) => {
                      const ticked = field.value.includes(task.id);
                      return (
                        <li key={task.id}>
                          <label className={cn("flex cursor-pointer items-center gap-3 px-3 py-2 text-sm", ticked && "bg-primary/10")}>
                            <input
                              type="checkbox"
                              className="size-4 accent-[hsl(var(--primary))]"
                              aria-label={task.title}
                              checked={ticked}
                              onChange={(event) => field.onChange(toggleLinkedTask(field.value, task.id, event.target.checked))}
                            />
                            <span className="min-w-0 flex-1 truncate">{task.title}</span>
                            {task.sectionName && <span className="shrink-0 text-xs text-muted-foreground">{task.sectionName}</span>}
                          </label>
                        </li>
                      );
                    })}
                  </ul>
                )}
              />
            </fieldset>
          )}
          <DialogFooter>
            <Button variant="outline" onClick={onClose} disabled={pending}>
              Annuler
            </Button>
            <Button type="submit" loading={pending}>
              {editing ? "Enregistrer" : "Créer le critère"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
