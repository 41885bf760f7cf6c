import { CalendarOff, Clock } from "lucide-react";
import { Controller, useWatch, type UseFormReturn } from "react-hook-form";
import { cn, Input, Label, SimpleSelect } from "../../components";
import type { SettingsFormValues } from "../../records";
import { SettingsCard } from "./settings-card";

type Form = UseFormReturn<SettingsFormValues>;

/** Monday first, as the week is read in Switzerland; values are JavaScript weekdays (0 = Sunday). */
export const WEEKDAY_TOGGLES = [
  { day: 1, label: "Lundi" },
  { day: 2, label: "Mardi" },
  { day: 3, label: "Mercredi" },
  { day: 4, label: "Jeudi" },
  { day: 5, label: "Vendredi" },
  { day: 6, label: "Samedi" },
  { day: 0, label: "Dimanche" },
] as const;

/** Adds the day when it is not excluded yet, removes it otherwise. */
export function toggleExcludedDay(days: readonly number[], day: number): number[] {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day];
}

export function ExcludedDaysCard({ form }: { form: Form }) {
  const excluded = useWatch({ control: form.control, name: "excludedDays" });
  return (
    <SettingsCard
      icon={CalendarOff}
      title="Jours exclus du planning"
      description="Cochez les jours de la semaine où vous ne travaillez pas sur le TPI."
    >
      <div className="flex flex-wrap gap-2">
        {WEEKDAY_TOGGLES.map(({ day, label }) => {
          const isExcluded = excluded.includes(day);
          return (
            <button
              key={day}
              type="button"
              aria-pressed={isExcluded}
              onClick={() =>
                form.setValue("excludedDays", toggleExcludedDay(form.getValues("excludedDays"), day), {
                  shouldDirty: true,
                })
              }
              className={cn(
                "rounded-lg border px-3 py-2 text-sm font-medium transition-colors",
                "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
                isExcluded
                  ? "border-destructive/40 bg-destructive/10 text-destructive line-through"
                  : "border-input bg-card text-foreground hover:bg-muted",
              )}
            >
              {label}
            </button>
          );
        })}
      </div>
    </SettingsCard>
  );
}

type TimeKey =
  | "morningStart"
  | "morningEnd"
  | "afternoonStart"
  | "afternoonEnd"
  | "breakMorningStart"
  | "breakAfternoonStart";
type DurationKey = "breakMorningDuration" | "breakAfternoonDuration";

function TimeField({ form, name, label }: { form: Form; name: TimeKey; label: string }) {
  const id = `settings-${name}`;
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      <Input id={id} type="time" {...form.register(name)} />
    </div>
  );
}

function DurationField({ form, name, breakLabel }: { form: Form; name: DurationKey; breakLabel: string }) {
  const id = `settings-${name}`;
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>Durée (min)</Label>
      {/* Two fields share the visible label; the accessible name says which break. */}
      <Input id={id} type="number" min={1} max={120} aria-label={`${breakLabel} - Durée (min)`} {...form.register(name)} />
    </div>
  );
}

const PREFILL_OPTIONS = [
  { value: "auto", label: "Calculé depuis la dernière tâche" },
  { value: "current", label: "Heure actuelle" },
  { value: "none", label: "Désactivé" },
] as const;

function SubHeading({ children }: { children: string }) {
  return <h4 className="text-sm font-semibold text-foreground">{children}</h4>;
}

export function WorkingHoursCard({ form }: { form: Form }) {
  return (
    <SettingsCard
      icon={Clock}
      title="Heures de travail"
      description="Horaires de travail et pauses pour le planning Gantt."
    >
      <div className="grid gap-6">
        <section className="grid gap-3" aria-label="Périodes de travail">
          <SubHeading>Périodes de travail</SubHeading>
          <div className="grid gap-4 sm:grid-cols-4">
            <TimeField form={form} name="morningStart" label="Matin - Début" />
            <TimeField form={form} name="morningEnd" label="Matin - Fin" />
            <TimeField form={form} name="afternoonStart" label="Après-midi - Début" />
            <TimeField form={form} name="afternoonEnd" label="Après-midi - Fin" />
          </div>
        </section>

        <section className="grid gap-3" aria-label="Pauses">
          <SubHeading>Pauses</SubHeading>
          <div className="grid gap-4 sm:grid-cols-4">
            <TimeField form={form} name="breakMorningStart" label="Pause matin - Heure" />
            <DurationField form={form} name="breakMorningDuration" breakLabel="Pause matin" />
            <TimeField form={form} name="breakAfternoonStart" label="Pause après-midi - Heure" />
            <DurationField form={form} name="breakAfternoonDuration" breakLabel="Pause après-midi" />
          </div>
        </section>

        <section className="grid gap-3" aria-label="Journal">
          <SubHeading>Journal</SubHeading>
          <div className="grid gap-1.5 sm:max-w-sm">
            <Label htmlFor="settings-journalStartTimePrefill">Préremplissage de l'heure de début</Label>
            <Controller
              control={form.control}
              name="journalStartTimePrefill"
              render={({ field }) => (
                <SimpleSelect
                  id="settings-journalStartTimePrefill"
                  aria-label="Préremplissage de l'heure de début"
                  value={field.value || "auto"}
                  onValueChange={field.onChange}
                  options={PREFILL_OPTIONS}
                />
              )}
            />
          </div>
          <p className="text-xs text-muted-foreground">
            En mode calculé, l'heure de début est automatiquement définie à la fin de la dernière tâche du jour, en
            tenant compte des pauses.
          </p>
        </section>

        <section className="grid gap-3" aria-label="Notifications">
          <SubHeading>Notifications</SubHeading>
          <label className="flex items-center gap-2 text-sm font-medium">
            <input type="checkbox" className="size-4 accent-primary" {...form.register("sendWeeklyDigest")} />
            Récap hebdomadaire par email
          </label>
          <p className="text-xs text-muted-foreground">
            Tous les dimanches à 18h, reçois un email avec les tâches terminées cette semaine, celles qui arrivent la
            semaine prochaine, ta phase actuelle et les éventuelles tâches en retard.
          </p>
        </section>
      </div>
    </SettingsCard>
  );
}
