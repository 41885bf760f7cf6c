// Creates or edits one milestone. The page owns the writes; the dialog validates and hands over
// the body, and stays open with its values until the page closes it after a success.

import { zodResolver } from "@hookform/resolvers/zod";
import { CalendarDays, Flag } from "lucide-react";
import { useEffect, useRef, type ReactNode } from "react";
import { Controller, useForm } from "react-hook-form";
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
  SimpleTooltip,
  Textarea,
} from "../../components";
import { MILESTONE_COLORS, milestoneFormSchema, type Milestone, type MilestoneFormValues, type MilestoneInput } from "../../records";
import { milestoneBody, milestoneFormValues } from "./milestone-rules";

export interface MilestoneDialogProps {
  open: boolean;
  /** The milestone edited; null for a new one. */
  milestone: Milestone | null;
  saving: boolean;
  onClose: () => void;
  onSubmit: (body: MilestoneInput) => void;
}

function FieldLabel({ htmlFor, icon, children }: { htmlFor?: string; icon?: ReactNode; children: ReactNode }) {
  return (
    <label htmlFor={htmlFor} className="flex items-center gap-1.5 text-sm font-medium">
      {icon && (
        <span className="text-muted-foreground [&_svg]:size-3.5" aria-hidden="true">
          {icon}
        </span>
      )}
      {children}
    </label>
  );
}

export function MilestoneDialog({ open, milestone, saving, onClose, onSubmit }: MilestoneDialogProps) {
  const nameRef = useRef<HTMLInputElement | null>(null);
  const form = useForm<MilestoneFormValues>({
    resolver: zodResolver(milestoneFormSchema),
    defaultValues: milestoneFormValues(milestone),
  });
  const { register, control, handleSubmit, reset, formState } = form;
  const errors = formState.errors;

  // Every opening starts from the milestone's stored values or from the defaults.
  const milestoneId = milestone?.id ?? null;
  useEffect(() => {
    if (open) reset(milestoneFormValues(milestone));
  }, [open, milestoneId]); // a refetch of the edited milestone keeps what is typed

  const submit = handleSubmit((values) => onSubmit(milestoneBody(values)));
  const { ref: nameFieldRef, ...nameField } = register("name");

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          nameRef.current?.focus();
        }}
      >
        <DialogHeader>
          <DialogTitle>{milestone ? "Modifier le jalon" : "Nouveau jalon"}</DialogTitle>
          <DialogDescription className="sr-only">
            {milestone ? "Modifier les informations du jalon." : "Ajouter un jalon au projet."}
          </DialogDescription>
        </DialogHeader>

        <form id="milestone-form" noValidate className="grid gap-4" onSubmit={(event) => void submit(event)}>
          <div className="grid gap-1.5">
            <FieldLabel htmlFor="milestone-name" icon={<Flag />}>
              Nom du jalon
            </FieldLabel>
            <Input
              id="milestone-name"
              placeholder="Ex: Fin de l'analyse..."
              aria-invalid={errors.name ? true : undefined}
              {...nameField}
              ref={(element) => {
                nameFieldRef(element);
                nameRef.current = element;
              }}
            />
            <FieldError message={errors.name?.message} />
          </div>

          <div className="grid gap-1.5">
            <FieldLabel htmlFor="milestone-date" icon={<CalendarDays />}>
              Date
            </FieldLabel>
            <Input id="milestone-date" type="date" aria-invalid={errors.date ? true : undefined} {...register("date")} />
            <FieldError message={errors.date?.message} />
          </div>

          <div className="grid gap-1.5">
            <FieldLabel htmlFor="milestone-description">Description (optionnel)</FieldLabel>
            <Textarea
              id="milestone-description"
              rows={3}
              placeholder="Ajoutez une description pour ce jalon..."
              {...register("description")}
            />
          </div>

          <div className="grid gap-1.5">
            <span id="milestone-color-label" className="text-sm font-medium">
              Couleur
            </span>
            <Controller
              control={control}
              name="color"
              render={({ field }) => (
                <div role="radiogroup" aria-labelledby="milestone-color-label" className="flex flex-wrap gap-2">
                  {MILESTONE_COLORS.map((choice) => {
                    const chosen = field.value === choice.value;
                    return (
                      <SimpleTooltip key={choice.value} content={choice.label}>
                        <button
                          type="button"
                          role="radio"
                          aria-checked={chosen}
                          aria-label={choice.label}
                          onClick={() => field.onChange(choice.value)}
                          className={cn(
                            "size-8 rounded-full border-2 transition-transform focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2",
                            chosen ? "scale-110 border-foreground" : "border-transparent",
                          )}
                          style={{ backgroundColor: choice.value }}
                        />
                      </SimpleTooltip>
                    );
                  })}
                </div>
              )}
            />
            <FieldError message={errors.color?.message} />
          </div>
        </form>

        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Annuler
          </Button>
          <Button type="submit" form="milestone-form" loading={saving}>
            {milestone ? "Enregistrer" : "Créer le jalon"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
