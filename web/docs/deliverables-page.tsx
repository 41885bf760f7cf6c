// /livrables: the official deliverables of the TPI with their statuses and dates, and the
// project's documents.

import { useDocuments, useChecklist } from "../api";
import { Card, CardContent, CardDescription, CardHeader, CardTitle, cn, PageSpinner } from "../components";
import { useNow } from "../planning/gantt/use-now";
import { DeliverableRow } from "./deliverables/deliverable-row";
import { deliverableFigures } from "./deliverables/deliverable-rules";
import { DocumentsCard } from "./deliverables/documents-card";
import { useChecklistWrites } from "./deliverables/use-checklist-writes";

function Figure({ label, value, note, className }: { label: string; value: number; note: string; className?: string }) {
  return (
    <Card className="p-4">
      <p className="text-sm font-medium text-muted-foreground">{label}</p>
      <p className={cn("mt-1 font-heading text-3xl font-bold", className)} aria-label={`${label} : ${value}`}>
        {value}
      </p>
      <p className="text-xs text-muted-foreground">{note}</p>
    </Card>
  );
}

export default function DeliverablesPage() {
  const checklistQuery = useChecklist();
  const documentsQuery = useDocuments();
  const writes = useChecklistWrites();
  const now = useNow(60_000);

  if (checklistQuery.isPending) return <PageSpinner />;

  const heading = (
    <header className="grid gap-1">
      <h1 className="page-heading text-2xl font-bold">Livrables TPI</h1>
      <p className="text-sm text-muted-foreground">Suivi des documents officiels exigés pour le TPI.</p>
    </header>
  );

  if (checklistQuery.isError || documentsQuery.isError) {
    return (
      <div className="mx-auto grid w-full max-w-6xl gap-6 p-4 md:p-8">
        {heading}
        <p role="alert" className="rounded-lg border border-destructive/40 bg-destructive/5 p-4 text-sm text-destructive">
          Erreur lors du chargement des livrables.
        </p>
      </div>
    );
  }

  const items = checklistQuery.data;
  const figures = deliverableFigures(items);

  return (
    <div className="mx-auto grid w-full max-w-6xl gap-6 p-4 md:p-8">
      {heading}

      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <Figure label="Total" value={figures.total} note="livrables" />
        <Figure
          label="Validés"
          value={figures.validated}
          note={`${figures.percent}% du total`}
          className="text-emerald-600 dark:text-emerald-400"
        />
        <Figure label="Prêts" value={figures.ready} note="en attente de validation" className="text-amber-600 dark:text-amber-400" />
        <Figure label="En cours" value={figures.inProgress} note="en rédaction" className="text-blue-600 dark:text-blue-400" />
      </div>

      <Card className="grid gap-3 p-5">
        <div className="flex items-center justify-between gap-3">
          <p className="font-medium">Progression globale des livrables</p>
          <p className="font-heading text-lg font-bold" data-testid="deliverables-percent">
            {figures.percent}%
          </p>
        </div>
        <div
          role="progressbar"
          aria-label="Progression globale des livrables"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={figures.percent}
          className="h-3 overflow-hidden rounded-full bg-muted"
        >
          <div
            className="h-full rounded-full bg-gradient-to-r from-emerald-500 to-teal-500 transition-[width]"
            style={{ width: `${figures.percent}%` }}
          />
        </div>
      </Card>

      <Card>
        <CardHeader>
          <CardTitle>Documents et livrables</CardTitle>
          <CardDescription>Gérez le statut, les dates prévues et réelles de chaque livrable.</CardDescription>
        </CardHeader>
        <CardContent>
          <ul className="grid gap-3" aria-label="Livrables">
            {items.map((item) => (
              <DeliverableRow key={item.id} item={item} now={now} writes={writes} />
            ))}
          </ul>
        </CardContent>
      </Card>

      <DocumentsCard documents={documentsQuery.data ?? []} loading={documentsQuery.isPending} />
    </div>
  );
}
