import { useState } from "react";
import { useForm } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "react-router";
import { invalidatePaths, serviceErrorText, useImportProject, useUpdateProjectSettings } from "../../api";
import { markWelcomeDue } from "../../app/onboarding-storage";
import { Button } from "../../components/button";
import { FieldError, Input, Label } from "../../components/input";
import type { Methodology } from "../../records";
import { PROJECT_FILE_MESSAGES } from "./project-file";
import { ProjectFileBox, type LoadedProjectFile } from "./project-file-box";
import {
  buildSettingsBody,
  prefillExtras,
  prefillValues,
  setupFormSchema,
  SETUP_FORM_DEFAULTS,
  type PrefillExtras,
  type SetupFormValues,
} from "./project-form";
import { useSetupReaders } from "./readers";
import { SpecificationBox } from "./specification-box";
import { ErrorBox, fileBytes } from "./wizard-parts";

export const SPECIFICATION_MESSAGES = {
  extension: "Seuls les fichiers PDF sont acceptés.",
  nothingFound: "Aucune information extraite du PDF.",
  unreadable: "Impossible de lire le fichier PDF.",
} as const;

/** Shown when a save fails without a sentence of the service (network down, crash). */
export const SAVE_FAILED_MESSAGE = "Impossible d'enregistrer le projet. Réessayez.";

type FieldKey = keyof SetupFormValues;

/** Step 2: restore a project file, or fill (and maybe pre-fill) the project form and save it. */
export function ProjectStep({ methodology, onSaved }: { methodology: Methodology; onSaved: () => void }) {
  const readers = useSetupReaders();
  const client = useQueryClient();
  const navigate = useNavigate();
  const form = useForm<SetupFormValues>({ resolver: zodResolver(setupFormSchema), defaultValues: SETUP_FORM_DEFAULTS });
  const { register, handleSubmit, setValue, formState } = form;
  const errors = formState.errors;

  const [projectFile, setProjectFile] = useState<LoadedProjectFile | null>(null);
  const [projectImportError, setProjectImportError] = useState<string | null>(null);
  const [readingSpec, setReadingSpec] = useState(false);
  const [specError, setSpecError] = useState<string | null>(null);
  const [prefilledLabels, setPrefilledLabels] = useState<string[]>([]);
  const [extras, setExtras] = useState<PrefillExtras | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);

  // The settings stay out of the cache until the wizard ends: the setup gate would leave at once.
  const save = useUpdateProjectSettings({ skipInvalidation: true });
  const importProject = useImportProject({ skipInvalidation: true });

  async function readSpecification(file: File) {
    setSpecError(null);
    if (!file.name.endsWith(".pdf")) {
      setSpecError(SPECIFICATION_MESSAGES.extension);
      return;
    }
    setReadingSpec(true);
    try {
      const result = await readers.readSpecificationPdf(await fileBytes(file));
      if (result.filledFields.length === 0) {
        setSpecError(result.warnings[0] ?? SPECIFICATION_MESSAGES.nothingFound);
        return;
      }
      for (const [key, value] of Object.entries(prefillValues(result.data)) as [FieldKey, string][]) {
        setValue(key, value, { shouldDirty: true });
      }
      setExtras(prefillExtras(result.data));
      setPrefilledLabels(result.filledFields);
    } catch (error) {
      console.error("Échec lecture cahier des charges:", error);
      setSpecError(SPECIFICATION_MESSAGES.unreadable);
    } finally {
      setReadingSpec(false);
    }
  }

  function restoreProject(project: Record<string, unknown>) {
    setProjectImportError(null);
    importProject.mutate(
      { data: project },
      {
        onSuccess: async () => {
          markWelcomeDue();
          await invalidatePaths(client, "all");
          navigate("/dashboard", { replace: true });
        },
        onError: (error) => {
          console.error("Échec import projet:", error);
          setProjectImportError(PROJECT_FILE_MESSAGES.importFailed);
        },
      },
    );
  }

  const onSubmit = handleSubmit((values) => {
    setSaveError(null);
    save.mutate(
      { data: buildSettingsBody(values, methodology, extras) },
      {
        onSuccess: () => onSaved(),
        // The service refuses what the form cannot check (an end before the start): say why.
        onError: (error) => setSaveError(serviceErrorText(error) ?? SAVE_FAILED_MESSAGE),
      },
    );
  });

  const textField = (key: FieldKey, label: string, options: { placeholder?: string; type?: string } = {}) => {
    const id = `setup-${key}`;
    const message = errors[key]?.message;
    return (
      <div className="grid gap-1.5">
        <Label htmlFor={id}>{label}</Label>
        <Input
          id={id}
          type={options.type ?? "text"}
          placeholder={options.placeholder}
          aria-invalid={message ? true : undefined}
          aria-describedby={message ? `${id}-error` : undefined}
          {...register(key)}
        />
        <FieldError id={`${id}-error`} message={message} />
      </div>
    );
  };

  // Times and durations only get a red border.
  const smallField = (key: FieldKey, label: string, type: "time" | "number") => {
    const id = `setup-${key}`;
    return (
      <div className="grid gap-1.5">
        <Label htmlFor={id}>{label}</Label>
        <Input
          id={id}
          type={type}
          {...(type === "number" ? { min: 1, max: 120, step: 1 } : {})}
          aria-invalid={errors[key] ? true : undefined}
          {...register(key)}
        />
      </div>
    );
  };

  return (
    <div className="grid gap-4">
      <ProjectFileBox
        loaded={projectFile}
        onLoaded={(file) => {
          setProjectFile(file);
          setProjectImportError(null);
        }}
        importing={importProject.isPending}
        onImport={restoreProject}
        importError={projectImportError}
      />
      <SpecificationBox
        visible={projectFile === null}
        reading={readingSpec}
        prefilledLabels={prefilledLabels}
        error={specError}
        onFile={(file) => void readSpecification(file)}
      />

      <form noValidate onSubmit={onSubmit} className="grid gap-4 rounded-xl border bg-card p-5 shadow-sm">
        {textField("projectName", "Nom du projet", { placeholder: "Mon projet TPI" })}
        <div className="grid gap-4 sm:grid-cols-2">
          {textField("candidateName", "Nom du candidat", { placeholder: "Prénom Nom" })}
          {textField("companyName", "Entreprise formatrice", { placeholder: "Entreprise SA" })}
        </div>
        <div className="grid gap-4 sm:grid-cols-2">
          {textField("startDate", "Date de début du TPI", { type: "date" })}
          {textField("endDate", "Date de fin du TPI", { type: "date" })}
        </div>

        <h3 className="mt-2 font-heading text-base font-semibold">Heures de travail</h3>
        <div className="grid gap-4 sm:grid-cols-2">
          {smallField("morningStart", "Matin - Début", "time")}
          {smallField("morningEnd", "Matin - Fin", "time")}
          {smallField("afternoonStart", "Après-midi - Début", "time")}
          {smallField("afternoonEnd", "Après-midi - Fin", "time")}
        </div>
        <h4 className="font-heading text-sm font-semibold text-muted-foreground">Pauses</h4>
        <div className="grid gap-4 sm:grid-cols-2" data-testid="break-morning">
          {smallField("breakMorningStart", "Pause matin - Heure", "time")}
          {smallField("breakMorningDuration", "Durée (minutes)", "number")}
        </div>
        <div className="grid gap-4 sm:grid-cols-2" data-testid="break-afternoon">
          {smallField("breakAfternoonStart", "Pause après-midi - Heure", "time")}
          {smallField("breakAfternoonDuration", "Durée (minutes)", "number")}
        </div>

        <ErrorBox message={saveError} />
        <div className="grid gap-2">
          <Button type="submit" loading={save.isPending} className="w-full">
            Suivant
          </Button>
          <p className="text-center text-xs text-muted-foreground">
            Vous pourrez modifier ces informations plus tard dans les paramètres.
          </p>
        </div>
      </form>
    </div>
  );
}
