import { Briefcase, CalendarRange, FileText, MapPin, Users } from "lucide-react";
import { Controller, type UseFormReturn } from "react-hook-form";
import { Input, SimpleSelect, Textarea } from "../../components";
import type { SettingsFormValues } from "../../records";
import { describedBy, FormField } from "../account/form-field";
import { SettingsCard } from "./settings-card";

type Form = UseFormReturn<SettingsFormValues>;
type TextKey = {
  [K in keyof SettingsFormValues]: SettingsFormValues[K] extends string ? K : never;
}[keyof SettingsFormValues];

// Radix lists cannot hold an empty value: "— Non spécifié —" travels as this sentinel.
const NO_ORIENTATION = "unspecified";
const ORIENTATION_OPTIONS = [
  { value: NO_ORIENTATION, label: "— Non spécifié —" },
  { value: "88612", label: "88612 — Développement d'applications" },
  { value: "88613", label: "88613 — Informatique d'entreprise" },
] as const;

function TextField({
  form,
  name,
  label,
  placeholder,
  type = "text",
  min,
  step,
}: {
  form: Form;
  name: TextKey;
  label: string;
  placeholder?: string;
  type?: "text" | "date" | "number";
  min?: number;
  step?: string;
}) {
  const id = `settings-${name}`;
  const error = form.formState.errors[name]?.message;
  return (
    <FormField id={id} label={label} error={error}>
      <Input type={type} min={min} step={step} placeholder={placeholder} {...describedBy(id, error)} {...form.register(name)} />
    </FormField>
  );
}

function TextAreaField({ form, name, label, placeholder }: { form: Form; name: TextKey; label: string; placeholder: string }) {
  const id = `settings-${name}`;
  return (
    <FormField id={id} label={label} error={undefined}>
      <Textarea id={id} placeholder={placeholder} {...form.register(name)} />
    </FormField>
  );
}

export function ProjectInfoCard({ form }: { form: Form }) {
  return (
    <SettingsCard icon={Briefcase} title="Informations du projet" description="Détails principaux du projet TPI.">
      <div className="grid gap-4 sm:grid-cols-2">
        <TextField form={form} name="projectName" label="Nom du projet" placeholder="AD Account Manager" />
        <TextField form={form} name="candidateName" label="Nom du candidat" placeholder="Prénom Nom" />
        <TextField form={form} name="companyName" label="Nom de l'entreprise" placeholder="Entreprise SA" />
        <FormField id="settings-orientation" label="Orientation" error={undefined}>
          <Controller
            control={form.control}
            name="orientation"
            render={({ field }) => (
              <SimpleSelect
                id="settings-orientation"
                aria-label="Orientation"
                value={field.value === "" ? NO_ORIENTATION : field.value}
                onValueChange={(value) => field.onChange(value === NO_ORIENTATION ? "" : value)}
                options={ORIENTATION_OPTIONS}
              />
            )}
          />
        </FormField>
      </div>
    </SettingsCard>
  );
}

export function SupervisionCard({ form }: { form: Form }) {
  const placeholder = "Prénom Nom (optionnel)";
  return (
    <SettingsCard icon={Users} title="Encadrement" description="Personnes responsables du suivi du TPI.">
      <div className="grid gap-4 sm:grid-cols-2">
        <TextField form={form} name="expertName" label="Expert 1" placeholder={placeholder} />
        <TextField form={form} name="expert2Name" label="Expert 2" placeholder={placeholder} />
        <TextField form={form} name="trainerName" label="Formateur / Chef de projet" placeholder={placeholder} />
        <TextField form={form} name="cexpName" label="CEXP (Chef expert)" placeholder={placeholder} />
      </div>
    </SettingsCard>
  );
}

export function ContextCard({ form }: { form: Form }) {
  return (
    <SettingsCard icon={MapPin} title="Contexte TPI" description="Lieu, horaire et volume du travail pratique.">
      <div className="grid gap-4 sm:grid-cols-3">
        <TextField form={form} name="workplace" label="Lieu de travail" placeholder="Bureau, nom du bâtiment..." />
        <TextField form={form} name="schedule" label="Horaire de travail" placeholder="08:00 - 17:00" />
        <TextField form={form} name="totalHours" label="Nombre d'heures total" type="number" min={0} step="any" placeholder="80" />
      </div>
    </SettingsCard>
  );
}

export function PeriodCard({ form }: { form: Form }) {
  return (
    <SettingsCard
      icon={CalendarRange}
      title="Période TPI"
      description="Dates de début et de fin du travail pratique individuel."
    >
      <div className="grid gap-4 sm:grid-cols-2">
        <TextField form={form} name="startDate" label="Date de début" type="date" />
        <TextField form={form} name="endDate" label="Date de fin" type="date" />
      </div>
    </SettingsCard>
  );
}

export function DescriptionCard({ form }: { form: Form }) {
  return (
    <SettingsCard icon={FileText} title="Description du projet" description="Informations détaillées pour le cahier des charges.">
      <div className="grid gap-4">
        <TextAreaField
          form={form}
          name="projectDescription"
          label="Descriptif du projet"
          placeholder="Décrivez le projet, son contexte et ses objectifs..."
        />
        <TextAreaField
          form={form}
          name="equipment"
          label="Matériel et logiciel à disposition"
          placeholder="PC, serveurs, licences, logiciels..."
        />
        <TextAreaField
          form={form}
          name="prerequisites"
          label="Prérequis"
          placeholder="Connaissances et compétences préalables..."
        />
        <TextAreaField
          form={form}
          name="technicalPoints"
          label="Points techniques évalués"
          placeholder="Listez les compétences techniques évaluées lors du TPI..."
        />
      </div>
    </SettingsCard>
  );
}
