import type { ReactNode } from "react";
import { BookOpenText, ChartGantt, Check, ClipboardCheck, FileDown, type LucideIcon } from "lucide-react";

function GanttPreview() {
  const bars = [
    { label: "Analyse", start: 0, width: 40, tone: "bg-chart-1" },
    { label: "Conception", start: 25, width: 40, tone: "bg-chart-2" },
    { label: "Dev", start: 50, width: 50, tone: "bg-chart-3" },
  ];
  return (
    <div className="grid gap-2" aria-hidden="true">
      {bars.map((bar) => (
        <div key={bar.label} className="relative h-6 rounded-md bg-muted/70">
          <div
            className={`absolute inset-y-0 flex items-center rounded-md px-2 text-[0.7rem] font-semibold text-white ${bar.tone}`}
            style={{ left: `${bar.start}%`, width: `${bar.width}%` }}
          >
            {bar.label}
          </div>
        </div>
      ))}
    </div>
  );
}

function JournalPreview() {
  return (
    <div className="grid gap-2" aria-hidden="true">
      {["w-11/12", "w-4/5", "w-2/3"].map((width) => (
        <div key={width} className={`h-2.5 rounded-full bg-muted-foreground/25 ${width}`} />
      ))}
    </div>
  );
}

function EvaluationPreview() {
  const rows = [
    { label: "Critère 1", filled: 3 },
    { label: "Critère 2", filled: 4 },
  ];
  return (
    <div className="grid gap-2" aria-hidden="true">
      {rows.map((row) => (
        <div key={row.label} className="flex items-center justify-between text-xs font-medium">
          <span>{row.label}</span>
          <span className="flex gap-1">
            {[0, 1, 2, 3].map((i) => (
              <span key={i} className={`size-4 rounded ${i < row.filled ? "bg-chart-4" : "bg-muted"}`} />
            ))}
          </span>
        </div>
      ))}
    </div>
  );
}

const FEATURES: { title: string; text: string; icon: LucideIcon; tone: string; preview: ReactNode }[] = [
  {
    title: "Diagramme de Gantt",
    text: "Visualisez votre planning interactif et vos dépendances en un coup d'œil.",
    icon: ChartGantt,
    tone: "text-chart-1 bg-chart-1/12",
    preview: <GanttPreview />,
  },
  {
    title: "Journal de travail",
    text: "Documentez chaque journée proprement, formaté selon les exigences.",
    icon: BookOpenText,
    tone: "text-chart-2 bg-chart-2/12",
    preview: <JournalPreview />,
  },
  {
    title: "Grille d'évaluation",
    text: "Préparez votre évaluation finale avec les critères officiels et auto-évaluez-vous.",
    icon: ClipboardCheck,
    tone: "text-chart-4 bg-chart-4/12",
    preview: <EvaluationPreview />,
  },
];

export function Features() {
  return (
    <section id="features" className="scroll-mt-20 px-4 py-20 sm:px-6">
      <div className="mx-auto max-w-6xl">
        <div className="mx-auto mb-12 max-w-2xl text-center">
          <h2 className="font-heading text-3xl font-bold tracking-tight sm:text-4xl">Tout ce dont vous avez besoin</h2>
          <p className="mt-4 text-lg text-muted-foreground">
            Des outils puissants et visuels pour gérer chaque aspect de votre projet de diplôme sans vous éparpiller.
          </p>
        </div>
        <div className="grid gap-6 md:grid-cols-3">
          {FEATURES.map(({ title, text, icon: Icon, tone, preview }) => (
            <article
              key={title}
              className="flex flex-col gap-4 rounded-2xl border bg-card p-6 shadow-sm transition-shadow hover:shadow-lg"
            >
              <span className={`inline-flex size-11 items-center justify-center rounded-xl ${tone}`}>
                <Icon className="size-5" aria-hidden="true" />
              </span>
              <h3 className="font-heading text-xl font-semibold">{title}</h3>
              <p className="text-muted-foreground">{text}</p>
              <div className="mt-auto rounded-xl border bg-background/60 p-4">{preview}</div>
            </article>
          ))}
        </div>
      </div>
    </section>
  );
}

const BENEFITS = [
  "Interface rapide et intuitive",
  "Génération du dossier en 1 clic",
  "Suivi de progression en temps réel",
  "Sauvegarde automatique dans le cloud",
];

const DOSSIER_ROWS = [
  { label: "Cahier des charges", percent: 100 },
  { label: "Journal de travail", percent: 100 },
  { label: "Annexes", percent: 85 },
];

export function Benefits() {
  return (
    <section id="benefits" className="scroll-mt-20 px-4 py-20 sm:px-6">
      <div className="mx-auto grid max-w-6xl items-center gap-12 lg:grid-cols-2">
        <div className="grid gap-6">
          <h2 className="font-heading text-3xl font-bold tracking-tight sm:text-4xl">
            Concentrez-vous sur votre projet, <span className="page-heading">pas sur la paperasse.</span>
          </h2>
          <p className="text-lg text-muted-foreground">
            Orvane automatise la documentation et le suivi pour que vous puissiez vous concentrer sur ce qui compte
            vraiment : la réalisation technique de votre projet.
          </p>
          <ul className="grid gap-3">
            {BENEFITS.map((benefit) => (
              <li key={benefit} className="flex items-center gap-3 font-medium">
                <span className="inline-flex size-6 items-center justify-center rounded-full bg-chart-3/15 text-chart-3">
                  <Check className="size-4" aria-hidden="true" />
                </span>
                {benefit}
              </li>
            ))}
          </ul>
        </div>
        <figure
          aria-label="Aperçu de la génération du dossier"
          className="grid gap-4 rounded-2xl border bg-card p-6 shadow-xl shadow-accent/10"
        >
          <figcaption className="flex items-center gap-2 font-heading text-lg font-semibold">
            <FileDown className="size-5 text-primary" aria-hidden="true" />
            Génération du dossier
          </figcaption>
          {DOSSIER_ROWS.map(({ label, percent }) => (
            <div key={label} className="grid gap-1.5">
              <div className="flex justify-between text-sm">
                <span>{label}</span>
                <span className="font-medium">{percent}%</span>
              </div>
              <div className="h-2 overflow-hidden rounded-full bg-muted">
                <div className="h-full rounded-full bg-chart-3" style={{ width: `${percent}%` }} />
              </div>
            </div>
          ))}
          {/* Part of the illustration, not an action. */}
          <span className="mt-2 inline-flex h-10 items-center justify-center rounded-lg bg-primary text-sm font-medium text-primary-foreground">
            Exporter en PDF
          </span>
        </figure>
      </div>
    </section>
  );
}
