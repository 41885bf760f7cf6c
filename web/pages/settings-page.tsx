// The settings page: edits the project settings in one form, switches the theme, exports the
// project file, brings the startup checklist back and deletes the account.

import { format, isValid, parseISO } from "date-fns";
import { fr } from "date-fns/locale";
import { Palette, Save } from "lucide-react";
import { useMemo } from "react";
import { useForm } from "react-hook-form";
import { ApiError, useProjectSettings, useUpdateProjectSettings } from "../api";
import { ThemeSwitcher } from "../app/theme";
import { Badge, Button, PageSpinner, toast } from "../components";
import { settingsFormToInput, settingsToForm, type SettingsFormValues } from "../records";
import { DangerZone } from "./settings/danger-zone";
import { ExportCard } from "./settings/export-card";
import { ChecklistCard, TourCard } from "./settings/onboarding-cards";
import { ContextCard, DescriptionCard, PeriodCard, ProjectInfoCard, SupervisionCard } from "./settings/project-fields";
import { SettingsCard } from "./settings/settings-card";
import { settingsResolver } from "./settings/settings-resolver";
import { useLeaveGuard } from "./settings/use-leave-guard";
import { ExcludedDaysCard, WorkingHoursCard } from "./settings/working-time-fields";

/** "5 mai 2026, 14:30"; nothing for a missing or unreadable moment. */
export function lastUpdateText(updatedAt: string | null | undefined): string | null {
  if (!updatedAt) return null;
  const moment = parseISO(updatedAt);
  if (!isValid(moment)) return null;
  return format(moment, "d MMM yyyy, HH:mm", { locale: fr });
}

/** The service's own sentence for a refused value; anything else gets the usual request to retry. */
function saveFailureText(error: unknown): string {
  if (error instanceof ApiError && error.status === 400 && error.data !== null && typeof error.data === "object") {
    const text = (error.data as Record<string, unknown>).error;
    if (typeof text === "string" && text.trim() !== "") return text;
  }
  return "Impossible de sauvegarder les paramètres. Veuillez réessayer.";
}

export default function SettingsPage() {
  const settingsQuery = useProjectSettings();
  const settings = settingsQuery.data;
  // Whenever the stored record changes (first load, after a save), the form shows it.
  const loaded = useMemo(() => (settings === undefined ? undefined : settingsToForm(settings)), [settings]);
  const form = useForm<SettingsFormValues>({
    resolver: settingsResolver,
    defaultValues: settingsToForm(null),
    values: loaded,
  });
  const { isDirty, isSubmitting } = form.formState;
  const { release } = useLeaveGuard(isDirty);

  const save = useUpdateProjectSettings({
    onSuccess: () =>
      toast({ title: "Paramètres enregistrés", description: "Les paramètres du projet ont été mis à jour avec succès." }),
    onError: (error) => {
      console.error("Échec enregistrement paramètres:", error);
      toast({ variant: "destructive", title: "Erreur", description: saveFailureText(error) });
    },
  });

  const onSubmit = form.handleSubmit(async (values) => {
    try {
      await save.mutateAsync({ data: settingsFormToInput(values) });
    } catch {
      // Reported by onError; the form keeps what the user typed.
    }
  });

  if (settingsQuery.isPending) return <PageSpinner />;
  // Without the stored record the form would start blank, and saving it would overwrite the project.
  if (settingsQuery.isError && settings === undefined) {
    return (
      <div className="mx-auto grid w-full max-w-4xl justify-items-start gap-3 p-4 md:p-8" role="alert">
        <h1 className="font-heading text-2xl font-bold">Paramètres du projet</h1>
        <p className="text-sm text-destructive">Impossible de charger les paramètres du projet.</p>
        <Button variant="outline" loading={settingsQuery.isFetching} onClick={() => void settingsQuery.refetch()}>
          Réessayer
        </Button>
      </div>
    );
  }

  const updated = lastUpdateText(settings?.updatedAt);
  const saving = isSubmitting || save.isPending;

  return (
    <div className="mx-auto grid w-full max-w-4xl gap-6 p-4 md:p-8">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div className="grid gap-1">
          <h1 className="font-heading text-2xl font-bold">Paramètres du projet</h1>
          <p className="text-sm text-muted-foreground">Configurez les informations générales de votre TPI.</p>
        </div>
        {/* Badges of the header: the last save, and later the application's update badge. */}
        <div className="flex flex-wrap items-center gap-2">
          {updated && (
            <Badge variant="outline" className="font-medium">
              Dernière mise à jour : {updated}
            </Badge>
          )}
        </div>
      </header>

      <form className="grid gap-6" onSubmit={(event) => void onSubmit(event)}>
        <SettingsCard icon={Palette} title="Apparence" description="Choisissez entre mode clair, sombre ou automatique.">
          <div className="max-w-xs">
            <ThemeSwitcher />
          </div>
        </SettingsCard>
        <ProjectInfoCard form={form} />
        <SupervisionCard form={form} />
        <ContextCard form={form} />
        <PeriodCard form={form} />
        <ExcludedDaysCard form={form} />
        <WorkingHoursCard form={form} />
        <DescriptionCard form={form} />
        <ExportCard projectName={settings?.projectName} />
        <div className="grid gap-6 md:grid-cols-2">
          <ChecklistCard />
          <TourCard />
        </div>

        <div className="flex flex-wrap items-center justify-end gap-3">
          {isDirty && <p className="text-sm text-amber-700 dark:text-amber-300">Vous avez des modifications non enregistrées.</p>}
          <Button type="submit" loading={saving}>
            {!saving && <Save aria-hidden="true" />}
            Enregistrer les paramètres
          </Button>
        </div>
      </form>

      <DangerZone onLeaving={release} />
    </div>
  );
}
