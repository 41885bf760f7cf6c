// "Cahier des charges": the TPI's specification as a read-only reference sheet built from the
// project settings, the planning and the deliverables, printed as it is shown.

import { FileText, Printer } from "lucide-react";
import type { ReactNode } from "react";
import { useChecklist, useProjectSettings, useSections, useTasks } from "../api";
import { Button, Card, Spinner } from "../components";
import type { ChecklistItem, ProjectSettings } from "../records";
import { printWithTitle } from "./print-document";
import {
  fillIn,
  formatPeriod,
  formatTotalHours,
  hoursBySection,
  ordinanceLine,
  projectNameOf,
  specificationPrintTitle,
  TO_COMPLETE,
  TO_FILL,
  type HoursTable,
} from "./specification/sheet-rules";

const PROCEDURE =
  "Le travail pratique individuel (TPI) est réalisé conformément à l'ordonnance sur la formation professionnelle initiale d'informaticien/informaticienne CFC. Le candidat dispose de la durée prévue pour réaliser le mandat décrit dans le présent cahier des charges. Le travail est suivi par le chef de projet et évalué par les experts désignés.";

function Chapter({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="grid gap-3 break-inside-avoid-page">
      <h3 className="font-heading text-lg font-semibold">{title}</h3>
      {children}
    </section>
  );
}

/** A free text of the settings with its line breaks, or the invitation to complete it. */
function LongText({ value }: { value: string | null | undefined }) {
  return <p className="whitespace-pre-line text-sm leading-relaxed">{fillIn(value, TO_COMPLETE)}</p>;
}

function GeneralInformation({ settings }: { settings: ProjectSettings | null }) {
  const items: [string, string][] = [
    ["Candidat", fillIn(settings?.candidateName)],
    ["Entreprise", fillIn(settings?.companyName)],
    ["Expert 1", fillIn(settings?.expertName)],
    ["Expert 2", fillIn(settings?.expert2Name)],
    ["Chef de projet", fillIn(settings?.trainerName)],
    ["CEXP", fillIn(settings?.cexpName)],
    ["Lieu de travail", fillIn(settings?.workplace)],
    ["Horaire", fillIn(settings?.schedule)],
    ["Période", formatPeriod(settings?.startDate, settings?.endDate)],
    ["Nombre d'heures", formatTotalHours(settings?.totalHours)],
  ];
  return (
    <dl className="grid grid-cols-[minmax(8rem,auto)_1fr] gap-x-6 gap-y-1.5 text-sm">
      {items.map(([label, value]) => (
        <div key={label} className="contents">
          <dt className="font-medium text-muted-foreground print:text-black">{label}</dt>
          <dd className="whitespace-pre-line">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

function Deliverables({ items }: { items: ChecklistItem[] }) {
  if (items.length === 0) return <p className="text-sm italic">Aucun livrable défini.</p>;
  return (
    <ul className="grid list-disc gap-1 pl-5 text-sm">
      {items.map((item) => (
        <li key={item.id}>
          <span className="font-medium">{item.label}</span>
          {item.description && item.description.trim() !== "" ? ` — ${item.description}` : null}
        </li>
      ))}
    </ul>
  );
}

function HoursTableView({ table }: { table: HoursTable }) {
  const tint = "bg-muted/60 print:bg-gray-100 [print-color-adjust:exact]";
  const cell = "border px-3 py-1.5 print:border-gray-400";
  return (
    <table className="w-full border-collapse border text-sm print:border-gray-400">
      <thead className={tint}>
        <tr>
          <th className={`${cell} text-left`}>Phase</th>
          <th className={`${cell} text-right`}>Tâches</th>
          <th className={`${cell} text-right`}>Heures</th>
          <th className={`${cell} text-right`}>%</th>
        </tr>
      </thead>
      <tbody>
        {table.rows.map((row, index) => (
          <tr key={`${index}-${row.name}`}>
            <td className={cell}>{row.name}</td>
            <td className={`${cell} text-right tabular-nums`}>{row.taskCount}</td>
            <td className={`${cell} text-right tabular-nums`}>{row.hours}</td>
            <td className={`${cell} text-right tabular-nums`}>{row.share}</td>
          </tr>
        ))}
      </tbody>
      <tfoot className={`${tint} font-semibold`}>
        <tr>
          <td className={cell}>Total</td>
          <td className={`${cell} text-right tabular-nums`}>{table.total.taskCount}</td>
          <td className={`${cell} text-right tabular-nums`}>{table.total.hours}</td>
          <td className={`${cell} text-right tabular-nums`}>{table.total.share}</td>
        </tr>
      </tfoot>
    </table>
  );
}

function SignatureBlock({ role, name }: { role: string; name: string | null | undefined }) {
  return (
    <div className="grid gap-2 text-sm">
      <p className="font-medium">{role}</p>
      <div className="h-12 border-b border-foreground/60 print:border-black" aria-hidden="true" />
      <p>{fillIn(name)}, Date: _______________</p>
    </div>
  );
}

export default function SpecificationPage() {
  const settingsQuery = useProjectSettings();
  const tasksQuery = useTasks();
  const checklistQuery = useChecklist();
  const sectionsQuery = useSections();
  const queries = [settingsQuery, tasksQuery, checklistQuery, sectionsQuery];

  if (queries.some((q) => q.isError)) {
    return (
      <div className="flex flex-col items-center justify-center gap-3 p-12 text-center" role="alert">
        <FileText className="size-10 text-muted-foreground" aria-hidden="true" />
        <p className="text-sm text-muted-foreground">Erreur lors du chargement des données du cahier des charges.</p>
      </div>
    );
  }
  if (queries.some((q) => q.isPending)) {
    return (
      <div className="flex justify-center p-12" role="status" aria-label="Chargement">
        <Spinner className="size-8" />
      </div>
    );
  }

  const settings = settingsQuery.data ?? null;
  const projectName = projectNameOf(settings);
  const ordinance = ordinanceLine(settings?.orientation);
  const table = hoursBySection(sectionsQuery.data ?? [], tasksQuery.data ?? []);

  return (
    <div className="mx-auto grid w-full max-w-4xl gap-6 p-4 md:p-8 print:max-w-none print:p-0">
      <header className="no-print flex flex-wrap items-start justify-between gap-3">
        <div className="flex items-start gap-3">
          <FileText className="mt-1 size-7 text-primary" aria-hidden="true" />
          <div className="grid gap-1">
            <h1 className="font-heading text-2xl font-bold">Cahier des charges</h1>
            <p className="text-sm text-muted-foreground">
              Référence du CdC fourni par l'employeur. Données issues des paramètres du projet.
            </p>
          </div>
        </div>
        <Button onClick={() => printWithTitle(specificationPrintTitle(projectName, new Date()))}>
          <Printer aria-hidden="true" />
          Exporter PDF
        </Button>
      </header>

      <Card
        data-specification-sheet
        className="grid gap-8 p-6 md:p-10 print:border-0 print:bg-white print:p-0 print:text-black print:shadow-none"
      >
        <div className="grid gap-2 text-center">
          <p className="text-xs uppercase tracking-[0.3em] text-muted-foreground print:text-black">
            Travail Pratique Individuel — Cahier des charges (référence)
          </p>
          <h2 className="font-heading text-2xl font-bold">{projectName ?? "Projet TPI"}</h2>
          {ordinance && <p className="text-sm">{ordinance}</p>}
        </div>

        <Chapter title="1. Informations générales">
          <GeneralInformation settings={settings} />
        </Chapter>
        <Chapter title="2. Procédure">
          <p className="text-sm leading-relaxed">{PROCEDURE}</p>
        </Chapter>
        <Chapter title="3. Titre du projet">
          <p className="text-sm">{projectName ?? TO_FILL}</p>
        </Chapter>
        <Chapter title="4. Matériel et logiciel à disposition">
          <LongText value={settings?.equipment} />
        </Chapter>
        <Chapter title="5. Prérequis">
          <LongText value={settings?.prerequisites} />
        </Chapter>
        <Chapter title="6. Descriptif du projet">
          <LongText value={settings?.projectDescription} />
        </Chapter>
        <Chapter title="7. Livrables">
          <Deliverables items={checklistQuery.data ?? []} />
        </Chapter>
        <Chapter title="8. Points techniques évalués">
          <LongText value={settings?.technicalPoints} />
        </Chapter>
        <Chapter title="9. Répartition horaire par phase">
          <HoursTableView table={table} />
        </Chapter>
        <Chapter title="10. Validation">
          <div className="grid grid-cols-2 gap-x-10 gap-y-8">
            <div className="grid content-start gap-8">
              <SignatureBlock role="Candidat" name={settings?.candidateName} />
              <SignatureBlock role="Expert 1" name={settings?.expertName} />
            </div>
            <div className="grid content-start gap-8">
              <SignatureBlock role="Chef de projet" name={settings?.trainerName} />
              <SignatureBlock role="Expert 2" name={settings?.expert2Name} />
            </div>
          </div>
        </Chapter>
      </Card>
    </div>
  );
}
