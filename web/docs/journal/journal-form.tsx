// The journal entry form: its fields, messages and the over-limit warning.

import { zodResolver } from "@hookform/resolvers/zod";
import { AlertTriangle } from "lucide-react";
import { useEffect, type ReactNode } from "react";
import { Controller, useForm, type Resolver } from "react-hook-form";
import { Button } from "../../components/button";
import { FieldError, Input, Label, Textarea } from "../../components/input";
import { SimpleSelect } from "../../components/select";
import { formatHours } from "../../planning/clock";
import { journalEntryFormSchema, phaseLabel, phasesOf, type JournalEntry } from "../../records";
import { formOverLimit, type JournalFormValues } from "./journal-rules";

const NO_PHASE = "none";
const TEXT_LIMIT = 20_000;

const NOTE_FIELDS = [
  { name: "difficulties", label: "Difficultés rencontrées", placeholder: "Bloquants, hypothèses à vérifier, dépendances externes..." },
  { name: "problems", label: "Problèmes techniques rencontrés", placeholder: "Bugs, blocages techniques, manques de documentation..." },
  { name: "solutions", label: "Solutions apportées", placeholder: "Comment avez-vous résolu les problèmes ?" },
  { name: "nextSteps", label: "Prochaines étapes", placeholder: "Ce qui doit être fait ensuite pour continuer..." },
  {
    name: "helpReceived",
    label: "Aide reçue",
    placeholder: "Toute aide reçue doit être documentée (collègue, formateur, IA, documentation externe...).",
  },
] as const;

function Field({ id, label, children, error }: { id: string; label: ReactNode; children: ReactNode; error?: string | undefined }) {
  return (
    <div className="grid content-start gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
      <FieldError message={error} />
    </div>
  );
}

export interface JournalEntryFormProps {
  /** Values the form resets to whenever `seedKey` changes. */
  seed: JournalFormValues;
  seedKey: number;
  editing: JournalEntry | null;
  totals: ReadonlyMap<string, number>;
  maxDayMinutes: number;
  methodology: string | null | undefined;
  saving: boolean;
  onSubmit: (values: JournalFormValues) => void;
}

export function JournalEntryForm({ seed, seedKey, editing, totals, maxDayMinutes, methodology, saving, onSubmit }: JournalEntryFormProps) {
  const form = useForm<JournalFormValues>({
    resolver: zodResolver(journalEntryFormSchema) as unknown as Resolver<JournalFormValues>,
    defaultValues: seed,
  });
  const { register, control, handleSubmit, reset, watch, formState } = form;
  const errors = formState.errors;

  useEffect(() => {
    reset(seed);
    // Only a new seed resets: a refetch of the journal keeps what is being typed.
  }, [seedKey]);

  const [date, durationH, durationM] = watch(["date", "durationH", "durationM"]);
  const over = formOverLimit(totals, maxDayMinutes, { date, durationH, durationM }, editing);

  const phases = phasesOf(methodology);
  const phaseOptions = [{ value: NO_PHASE, label: "— Non spécifié —" }, ...phases.map((phase) => ({ value: phase.key, label: phase.label }))];

  const durationError = errors.durationM?.message ?? errors.durationH?.message;

  return (
    <form id="journal-entry-form" noValidate onSubmit={handleSubmit(onSubmit)} className="grid gap-5">
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <Field id="journal-date" label="Date" error={errors.date?.message}>
          <Input id="journal-date" type="date" aria-invalid={errors.date ? true : undefined} {...register("date")} />
        </Field>
        <Field id="journal-start" label="Début" error={errors.startTime?.message}>
          <Input id="journal-start" type="time" aria-invalid={errors.startTime ? true : undefined} {...register("startTime")} />
        </Field>
        <div className="grid content-start gap-1.5" role="group" aria-labelledby="journal-duration-label">
          <Label id="journal-duration-label" htmlFor="journal-hours">
            Durée
          </Label>
          <div className="flex items-center gap-2">
            <Input
              id="journal-hours"
              type="number"
              min={0}
              max={23}
              step={1}
              inputMode="numeric"
              aria-label="Heures"
              aria-invalid={durationError ? true : undefined}
              className="w-20"
              {...register("durationH", { valueAsNumber: true })}
            />
            <span className="text-sm text-muted-foreground">h</span>
            <Input
              type="number"
              min={0}
              max={59}
              step={5}
              inputMode="numeric"
              aria-label="Minutes"
              aria-invalid={durationError ? true : undefined}
              className="w-20"
              {...register("durationM", { valueAsNumber: true })}
            />
            <span className="text-sm text-muted-foreground">min</span>
          </div>
          <FieldError message={durationError} />
        </div>
        <Field id="journal-phase" label="Phase">
          <Controller
            control={control}
            name="phase"
            render={({ field }) => {
              // A stored phase of the other methodology stays choosable as it is.
              const extra = field.value && !phases.some((phase) => phase.key === field.value)
                ? [{ value: field.value, label: phaseLabel(field.value) ?? field.value }]
                : [];
              return (
                <SimpleSelect
                  id="journal-phase"
                  value={field.value || NO_PHASE}
                  onValueChange={(value) => field.onChange(value === NO_PHASE ? "" : value)}
                  options={[...phaseOptions, ...extra]}
                />
              );
            }}
          />
        </Field>
      </div>

      {over && (
        <div
          role="status"
          data-testid="journal-over-limit"
          className="flex items-start gap-2 rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 text-sm text-amber-900 dark:text-amber-100"
        >
          <AlertTriangle className="mt-0.5 size-4 shrink-0" aria-hidden="true" />
          <p>
            Attention : cette journée totaliserait <strong>{formatHours(over.total)}</strong>, soit{" "}
            <strong>{formatHours(over.overBy)}</strong> de plus que le maximum autorisé ({formatHours(over.max)}).
          </p>
        </div>
      )}

      <Field id="journal-content" label="Résumé journalier" error={errors.content?.message}>
        <Textarea
          id="journal-content"
          rows={4}
          maxLength={TEXT_LIMIT}
          placeholder="Décrivez ce qui a été analysé, réalisé ou validé aujourd'hui."
          aria-invalid={errors.content ? true : undefined}
          {...register("content")}
        />
      </Field>

      <div className="grid gap-4 md:grid-cols-2">
        {NOTE_FIELDS.map((note) => (
          <Field key={note.name} id={`journal-${note.name}`} label={note.label}>
            <Textarea id={`journal-${note.name}`} rows={3} maxLength={TEXT_LIMIT} placeholder={note.placeholder} {...register(note.name)} />
          </Field>
        ))}
      </div>

      <fieldset className="grid gap-3 rounded-lg border p-4 sm:grid-cols-2">
        <legend className="px-1 text-sm font-semibold">Visa du supérieur</legend>
        <label className="flex items-center gap-2 text-sm">
          <input type="checkbox" className="size-4 accent-primary" {...register("visaChecked")} />
          Visa hebdomadaire accordé
        </label>
        <Field id="journal-visa-date" label="Date du visa">
          <Input id="journal-visa-date" type="date" {...register("visaDate")} />
        </Field>
      </fieldset>

      <div className="flex justify-end">
        <Button type="submit" loading={saving}>
          {editing ? "Enregistrer l'entrée" : "Ajouter au journal"}
        </Button>
      </div>
    </form>
  );
}
