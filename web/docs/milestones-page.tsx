// /jalons: the project's milestones as a timeline in date order, with their dialog.

import { CalendarDays, Flag, Pencil, Plus, Trash2 } from "lucide-react";
import { useMemo, useState } from "react";
import { useCreateMilestone, useDeleteMilestone, useMilestones, useUpdateMilestone } from "../api";
import { Badge, Button, Card, CardContent, CardDescription, CardHeader, CardTitle, PageSpinner, toast } from "../components";
import { useNow } from "../planning/gantt/use-now";
import type { Milestone, MilestoneInput } from "../records";
import { MilestoneDialog } from "./milestones/milestone-dialog";
import {
  deleteMilestoneQuestion,
  milestoneBadgeColors,
  milestoneDateText,
  nextMilestone,
  sortMilestones,
} from "./milestones/milestone-rules";

type DialogState = { open: false } | { open: true; milestone: Milestone | null };

const NO_MILESTONES: Milestone[] = [];

function failure(prefix: string, description: string) {
  return (error: unknown) => {
    console.error(prefix, error);
    toast({ variant: "destructive", title: "Erreur", description });
  };
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-lg border bg-card/70 px-4 py-3">
      <p className="text-xs font-medium uppercase tracking-wide text-muted-foreground">{label}</p>
      <p className="mt-1 truncate font-heading text-xl font-bold" data-testid={`figure-${label}`}>
        {value}
      </p>
    </div>
  );
}

function MilestoneCard({
  milestone,
  deleting,
  onEdit,
  onDelete,
}: {
  milestone: Milestone;
  deleting: boolean;
  onEdit: () => void;
  onDelete: () => void;
}) {
  return (
    <li className="relative flex gap-4 pb-6 last:pb-0" aria-label={milestone.name}>
      <span
        aria-hidden="true"
        className="relative z-10 mt-1.5 size-4 shrink-0 rounded-full border-2 border-background shadow"
        style={{ backgroundColor: milestone.color }}
      />
      <div className="grid min-w-0 flex-1 gap-2 rounded-lg border bg-card p-4">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div className="grid min-w-0 gap-1.5">
            <h3 className="font-heading text-base font-semibold break-words">{milestone.name}</h3>
            <Badge className="w-fit border-transparent font-medium" style={milestoneBadgeColors(milestone.color)}>
              <CalendarDays className="size-3.5" aria-hidden="true" />
              {milestoneDateText(milestone.date)}
            </Badge>
          </div>
          <div className="flex gap-2">
            <Button variant="outline" size="sm" onClick={onEdit}>
              <Pencil aria-hidden="true" />
              Modifier
            </Button>
            <Button variant="outline" size="sm" className="text-destructive" disabled={deleting} onClick={onDelete}>
              <Trash2 aria-hidden="true" />
              Supprimer
            </Button>
          </div>
        </div>
        {milestone.description && (
          <p className="whitespace-pre-line text-sm text-muted-foreground">{milestone.description}</p>
        )}
      </div>
    </li>
  );
}

export default function MilestonesPage() {
  const milestonesQuery = useMilestones();
  const now = useNow(60_000);
  const [dialog, setDialog] = useState<DialogState>({ open: false });
  const close = () => setDialog({ open: false });

  const createMilestone = useCreateMilestone({
    onSuccess: () => {
      toast({ title: "Jalon créé", description: "Le jalon a été ajouté au projet." });
      close();
    },
    onError: failure("Échec création jalon:", "Impossible de créer le jalon."),
  });
  const updateMilestone = useUpdateMilestone({
    onSuccess: () => {
      toast({ title: "Jalon modifié", description: "Les modifications ont été enregistrées." });
      close();
    },
    onError: failure("Échec modification jalon:", "Impossible de modifier le jalon."),
  });
  const deleteMilestone = useDeleteMilestone({
    onSuccess: () => toast({ title: "Jalon supprimé", description: "Le jalon a été retiré du projet." }),
    onError: failure("Échec suppression jalon:", "Impossible de supprimer le jalon."),
  });

  const sorted = useMemo(() => sortMilestones(milestonesQuery.data ?? NO_MILESTONES), [milestonesQuery.data]);
  const next = nextMilestone(sorted, now);

  if (milestonesQuery.isPending) return <PageSpinner />;

  function submit(body: MilestoneInput) {
    if (!dialog.open) return;
    if (dialog.milestone) updateMilestone.mutate({ id: dialog.milestone.id, data: body });
    else createMilestone.mutate({ data: body });
  }

  function remove(milestone: Milestone) {
    if (!window.confirm(deleteMilestoneQuestion(milestone.name))) return;
    deleteMilestone.mutate({ id: milestone.id });
  }

  return (
    <div className="mx-auto grid w-full max-w-5xl gap-6 p-4 md:p-8">
      <header className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="page-heading text-2xl font-bold">Jalons du projet</h1>
        <Button onClick={() => setDialog({ open: true, milestone: null })}>
          <Plus aria-hidden="true" />
          Nouveau jalon
        </Button>
      </header>

      <section
        aria-labelledby="milestones-banner-heading"
        className="grid gap-4 rounded-xl border bg-gradient-to-br from-primary/10 via-card to-card p-6 md:grid-cols-[1fr_auto]"
      >
        <div className="grid gap-2">
          <span className="inline-flex w-fit items-center gap-1.5 rounded-full bg-primary/15 px-3 py-1 text-xs font-semibold text-primary">
            <Flag className="size-3.5" aria-hidden="true" />
            Jalons
          </span>
          <h2 id="milestones-banner-heading" className="font-heading text-xl font-bold">
            Timeline des jalons
          </h2>
          <p className="max-w-2xl text-sm text-muted-foreground">
            Les jalons marquent les étapes clés du projet. Ils permettent de suivre l'avancement et de valider les
            livrables à chaque phase importante du TPI.
          </p>
        </div>
        <div className="grid min-w-56 grid-cols-2 gap-3 self-center md:grid-cols-1">
          <Figure label="Total jalons" value={String(sorted.length)} />
          <Figure label="Prochain jalon" value={next ? next.name : "Aucun"} />
        </div>
      </section>

      <Card>
        <CardHeader>
          <CardTitle>Timeline</CardTitle>
          <CardDescription>Jalons classés par date croissante.</CardDescription>
        </CardHeader>
        <CardContent>
          {milestonesQuery.isError && (
            <p role="alert" className="mb-4 text-sm text-destructive">
              Impossible de charger les jalons.
            </p>
          )}
          {sorted.length === 0 ? (
            !milestonesQuery.isError && (
              <p className="rounded-lg border border-dashed p-6 text-center text-sm text-muted-foreground">
                Aucun jalon pour le moment. Ajoutez votre premier jalon pour structurer le suivi du projet.
              </p>
            )
          ) : (
            <ol className="relative grid before:absolute before:bottom-2 before:left-[7px] before:top-2 before:w-0.5 before:bg-border">
              {sorted.map((milestone) => (
                <MilestoneCard
                  key={milestone.id}
                  milestone={milestone}
                  deleting={deleteMilestone.isPending}
                  onEdit={() => setDialog({ open: true, milestone })}
                  onDelete={() => remove(milestone)}
                />
              ))}
            </ol>
          )}
        </CardContent>
      </Card>

      <MilestoneDialog
        open={dialog.open}
        milestone={dialog.open ? dialog.milestone : null}
        saving={createMilestone.isPending || updateMilestone.isPending}
        onClose={close}
        onSubmit={submit}
      />
    </div>
  );
}
