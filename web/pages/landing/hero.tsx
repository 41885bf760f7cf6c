import { ArrowRight, BookOpen, CalendarClock, CircleCheck, Sparkles, Trophy } from "lucide-react";
import type { LucideIcon } from "lucide-react";
import { LinkButton } from "./link-button";

// Figures of the mock-up: fixed illustration values, not read from any project.
const TILES: { label: string; value: string; icon: LucideIcon; tone: string }[] = [
  { label: "Jours restants", value: "14", icon: CalendarClock, tone: "text-chart-1 bg-chart-1/12" },
  { label: "Tâches complétées", value: "85%", icon: CircleCheck, tone: "text-chart-3 bg-chart-3/12" },
  { label: "Entrées journal", value: "24", icon: BookOpen, tone: "text-chart-2 bg-chart-2/12" },
  { label: "Score évaluation", value: "A", icon: Trophy, tone: "text-chart-4 bg-chart-4/12" },
];

const BARS = [
  { label: "Planning", percent: 90 },
  { label: "Journal", percent: 75 },
  { label: "Évaluation", percent: 60 },
];

function DashboardMockup() {
  return (
    <figure
      aria-label="Aperçu du tableau de bord"
      className="mx-auto w-full max-w-4xl overflow-hidden rounded-2xl border bg-card/95 shadow-2xl shadow-primary/10"
    >
      <div className="flex items-center gap-2 border-b bg-muted/60 px-4 py-2.5">
        <span className="size-3 rounded-full bg-[#ff5f57]" aria-hidden="true" />
        <span className="size-3 rounded-full bg-[#febc2e]" aria-hidden="true" />
        <span className="size-3 rounded-full bg-[#28c840]" aria-hidden="true" />
        <figcaption className="flex-1 text-center text-xs font-medium text-muted-foreground">
          Orvane — Tableau de bord
        </figcaption>
      </div>
      <div className="grid gap-5 p-5 sm:p-7">
        <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
          {TILES.map(({ label, value, icon: Icon, tone }) => (
            <div key={label} className="rounded-xl border bg-background/60 p-4 text-left">
              <div className={`mb-3 inline-flex size-8 items-center justify-center rounded-lg ${tone}`}>
                <Icon className="size-4" aria-hidden="true" />
              </div>
              <p className="font-heading text-2xl font-bold">{value}</p>
              <p className="text-xs text-muted-foreground">{label}</p>
            </div>
          ))}
        </div>
        <div className="grid gap-3 rounded-xl border bg-background/60 p-4">
          {BARS.map(({ label, percent }) => (
            <div key={label} className="grid gap-1.5">
              <div className="flex justify-between text-xs">
                <span className="font-medium">{label}</span>
                <span className="text-muted-foreground">{percent} %</span>
              </div>
              <div className="h-2 overflow-hidden rounded-full bg-muted">
                <div
                  className="h-full rounded-full bg-gradient-to-r from-primary to-accent"
                  style={{ width: `${percent}%` }}
                />
              </div>
            </div>
          ))}
        </div>
      </div>
    </figure>
  );
}

export function Hero() {
  return (
    <section className="relative px-4 pb-16 pt-32 sm:px-6 sm:pt-40">
      <div
        aria-hidden="true"
        className="pointer-events-none absolute left-1/2 top-24 -z-10 h-96 w-[40rem] max-w-full -translate-x-1/2 rounded-full bg-[radial-gradient(closest-side,hsl(var(--primary)/0.22),hsl(var(--accent)/0.1),transparent)] blur-3xl"
      />
      <div className="mx-auto flex max-w-3xl flex-col items-center gap-6 text-center">
        <span className="inline-flex items-center gap-2 rounded-full border border-primary/30 bg-primary/10 px-4 py-1.5 text-sm font-medium text-primary">
          <Sparkles className="size-4" aria-hidden="true" />
          L'outil complet pour votre TPI
        </span>
        <h1 className="font-heading text-4xl font-extrabold tracking-tight sm:text-6xl">
          La plateforme complète pour <span className="page-heading">réussir votre TPI</span>
        </h1>
        <p className="max-w-2xl text-lg text-muted-foreground">
          Planifiez, documentez et suivez votre Travail Pratique Individuel avec tous les outils dont vous avez besoin
          centralisés au même endroit.
        </p>
        <div className="flex flex-col gap-3 sm:flex-row">
          <LinkButton to="/register" size="lg">
            Commencer gratuitement
            <ArrowRight aria-hidden="true" />
          </LinkButton>
          <LinkButton to="/login" variant="outline" size="lg">
            Se connecter
          </LinkButton>
        </div>
      </div>
      <div className="mt-14">
        <DashboardMockup />
      </div>
    </section>
  );
}
