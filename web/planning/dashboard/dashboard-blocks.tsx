/** The dashboard's blocks, top to bottom, drawn from the figures. */
import type { ReactNode } from 'react';
import { CalendarClock, CheckCircle2, Circle, Clock, Gauge, ListChecks, Sparkles } from 'lucide-react';
import { Badge, Card, cn } from '../../components';
import type { ChecklistItem, Id, Milestone } from '../../records';
import { formatHours } from '../clock';
import { formatDateFr } from '../date-keys';
import { methodologyLabel, phaseGradient } from '../vocabularies';
import type { DashboardFigures } from './figures';
import {
  deviationText,
  deviationTone,
  GAP_CAPTIONS,
  gapText,
  gapTone,
  milestonePassed,
  orDash,
  periodText,
  signed,
  windowText,
} from './texts';

function Block({ id, title, text, badge, children, className }: { id?: string; title: string; text: string; badge?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <Card id={id} className={cn('flex flex-col gap-4 p-5', className)} aria-labelledby={id ? `${id}-title` : undefined}>
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="min-w-0">
          <h2 id={id ? `${id}-title` : undefined} className="font-heading text-lg font-semibold">
            {title}
          </h2>
          <p className="text-sm text-muted-foreground">{text}</p>
        </div>
        {badge}
      </div>
      {children}
    </Card>
  );
}

function Bar({ percent, className }: { percent: number; className?: string }) {
  return (
    <div className="h-2 overflow-hidden rounded-full bg-muted" aria-hidden="true">
      <div className={cn('h-full rounded-full', className ?? 'bg-primary')} style={{ width: `${Math.max(0, Math.min(100, percent))}%` }} />
    </div>
  );
}

function PercentBadge({ percent }: { percent: number }) {
  return <Badge variant={percent === 100 ? 'success' : 'secondary'}>{`${percent}%`}</Badge>;
}

export interface BannerProps {
  projectName: string;
  startDate: string | null;
  endDate: string | null;
  activeSection: string;
}

export function SummaryBanner({ projectName, startDate, endDate, activeSection }: BannerProps) {
  const panels: [string, string][] = [
    ['Projet', orDash(projectName)],
    ['Période', periodText(startDate, endDate)],
    ['Section active', activeSection],
  ];
  return (
    <section className="overflow-hidden rounded-2xl border bg-linear-to-br from-primary/10 via-card to-accent/10 p-6" aria-labelledby="dashboard-banner-title">
      <span className="inline-flex items-center gap-1.5 rounded-full bg-primary/10 px-3 py-1 text-xs font-semibold text-primary">
        <Sparkles className="size-3.5" aria-hidden="true" />
        Vue synthèse TPI
      </span>
      <h2 id="dashboard-banner-title" className="mt-3 font-heading text-2xl font-bold">
        Dashboard de progression
      </h2>
      <p className="mt-1 text-sm text-muted-foreground">
        {`Suivi des tâches, des livrables documentaires et du journal de travail pour le projet ${projectName || 'TPI'}.`}
      </p>
      <dl className="mt-5 grid gap-3 sm:grid-cols-3">
        {panels.map(([label, value]) => (
          <div key={label} className="rounded-xl border bg-card/70 px-4 py-3" data-banner-panel={label}>
            <dt className="text-xs font-medium text-muted-foreground">{label}</dt>
            <dd className="mt-1 truncate font-semibold">{value}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}

export function KpiCards({ figures }: { figures: DashboardFigures }) {
  const cards: [string, string, string, ReactNode][] = [
    ['Tâches terminées', `${figures.doneCount}/${figures.taskCount}`, 'Basé sur le board Kanban et le planning Gantt.', <ListChecks key="i" />],
    ['Progression globale', `${figures.completion}%`, "Calculée sur l'ensemble des tâches du projet.", <Gauge key="i" />],
    ['Heures journalisées', formatHours(figures.loggedMinutes), 'Somme des entrées du journal de travail.', <Clock key="i" />],
    [
      'Jours restants',
      figures.remainingDays === null ? '—' : String(figures.remainingDays),
      'Nombre de jours jusqu\'à la date de fin du TPI.',
      <CalendarClock key="i" />,
    ],
  ];
  return (
    <div id="dashboard-kpi-cards" className="grid gap-4 sm:grid-cols-2 xl:grid-cols-4">
      {cards.map(([label, value, note, icon]) => (
        <Card key={label} className="flex flex-col gap-1 p-5" data-kpi={label}>
          <div className="flex items-center justify-between text-sm font-medium text-muted-foreground">
            <span>{label}</span>
            <span className="text-primary [&_svg]:size-4" aria-hidden="true">
              {icon}
            </span>
          </div>
          <p className="font-heading text-3xl font-bold" data-kpi-value>
            {value}
          </p>
          <p className="text-xs text-muted-foreground">{note}</p>
        </Card>
      ))}
    </div>
  );
}

export function SectionProgress({ figures }: { figures: DashboardFigures }) {
  return (
    <Block
      id="dashboard-section-progress"
      title="Progression par section"
      text="Chaque section reprend les tâches planifiées et leur état d'avancement."
      badge={<Badge variant="outline">{`${figures.sections.length} sections`}</Badge>}
      className="lg:col-span-2"
    >
      <div className="grid gap-3 sm:grid-cols-2">
        {figures.sections.map((section) => (
          <div key={section.id} className="flex flex-col gap-2 rounded-xl border p-4" data-section-panel={section.name}>
            <div className="flex items-start justify-between gap-2">
              <div className="min-w-0">
                <p className="truncate font-medium">{section.name}</p>
                <p className="text-xs text-muted-foreground">{`${section.done}/${section.total} tâches finalisées`}</p>
              </div>
              <PercentBadge percent={section.percent} />
            </div>
            <Bar percent={section.percent} className={section.percent === 100 ? 'bg-emerald-500' : undefined} />
          </div>
        ))}
      </div>
    </Block>
  );
}

export interface InfoProps {
  projectName: string;
  candidateName: string;
  companyName: string;
  startDate: string | null;
  endDate: string | null;
  figures: DashboardFigures;
}

export function ProjectInfo({ projectName, candidateName, companyName, startDate, endDate, figures }: InfoProps) {
  const rows: [string, string][] = [
    ['Projet', orDash(projectName)],
    ['Candidat', orDash(candidateName)],
    ['Entreprise', orDash(companyName)],
    ['Fenêtre TPI', windowText(startDate, endDate)],
    ['Livrables validés', `${figures.checklistDone}/${figures.checklistCount}`],
  ];
  return (
    <Block title="Infos TPI" text="Repères utiles pour les livrables officiels.">
      <dl className="flex flex-col divide-y text-sm" data-project-info>
        {rows.map(([label, value]) => (
          <div key={label} className="flex items-baseline justify-between gap-4 py-2" data-info-row={label}>
            <dt className="text-muted-foreground">{label}</dt>
            <dd className="text-right font-medium">{value}</dd>
          </div>
        ))}
      </dl>
    </Block>
  );
}

export function KeyMilestones({ milestones, now }: { milestones: readonly Milestone[]; now: Date }) {
  const sorted = [...milestones].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  return (
    <Block title="Jalons clés" text="Étapes importantes du projet.">
      <ul className="flex flex-col gap-2">
        {sorted.map((milestone) => {
          const passed = milestonePassed(milestone.date, now);
          return (
            <li key={milestone.id} className="flex items-center gap-3 rounded-lg border px-3 py-2" data-milestone={milestone.name}>
              <span className="size-2.5 shrink-0 rounded-full" style={{ backgroundColor: milestone.color }} aria-hidden="true" />
              <span className="min-w-0 flex-1 truncate font-medium">{milestone.name}</span>
              <span className="text-sm text-muted-foreground">{formatDateFr(milestone.date, 'd MMM yyyy')}</span>
              <Badge variant={passed ? 'success' : 'secondary'}>{passed ? 'Passé' : 'À venir'}</Badge>
            </li>
          );
        })}
      </ul>
    </Block>
  );
}

export function DocumentationChecklist({
  items,
  busy,
  onToggle,
}: {
  items: readonly ChecklistItem[];
  busy: boolean;
  onToggle: (id: Id, isDone: boolean) => void;
}) {
  return (
    <Block title="Checklist documentation" text="Marquez les livrables prêts au fur et à mesure.">
      <ul className="flex flex-col gap-2">
        {items.map((item) => (
          <li key={item.id}>
            <button
              type="button"
              className="flex w-full items-start gap-3 rounded-lg border px-3 py-2 text-left transition-colors hover:bg-muted disabled:cursor-wait disabled:opacity-60"
              aria-pressed={item.isDone}
              aria-label={`${item.isDone ? 'Marquer comme non terminé' : 'Marquer comme terminé'}: ${item.label}`}
              disabled={busy}
              onClick={() => onToggle(item.id, !item.isDone)}
              data-checklist-item={item.id}
            >
              {item.isDone ? (
                <CheckCircle2 className="mt-0.5 size-5 shrink-0 fill-emerald-500 text-white" aria-hidden="true" />
              ) : (
                <Circle className="mt-0.5 size-5 shrink-0 text-muted-foreground" aria-hidden="true" />
              )}
              <span className="min-w-0 flex-1">
                <span className="flex flex-wrap items-center gap-2">
                  <span className="font-medium">{item.label}</span>
                  <Badge variant={item.isDone ? 'success' : 'secondary'}>{item.isDone ? 'Prêt' : 'À faire'}</Badge>
                </span>
                {item.description && <span className="mt-0.5 block text-xs text-muted-foreground">{item.description}</span>}
              </span>
            </button>
          </li>
        ))}
      </ul>
    </Block>
  );
}

const DEVIATION_CLASSES = {
  above: 'text-amber-600 dark:text-amber-400',
  below: 'text-blue-600 dark:text-blue-400',
  near: 'text-emerald-600 dark:text-emerald-400',
} as const;

export function MethodologyProgress({ figures }: { figures: DashboardFigures }) {
  const name = methodologyLabel(figures.methodology);
  const unit = figures.unitWord;
  const withMinutes = figures.phaseMinutes > 0;
  return (
    <Block
      id="dashboard-phase-methodology"
      title={`Progression par ${unit} ${name}`}
      text={`Répartition et avancement des tâches selon les ${unit}s de la méthode ${name}.`}
      badge={<Badge variant="outline">{`${figures.phases.length} ${unit}s`}</Badge>}
    >
      <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
        {figures.phases.map((phase) => {
          const gradient = phaseGradient(phase.key);
          return (
            <div key={phase.key} className="flex flex-col gap-2 rounded-xl border p-4" data-phase-panel={phase.key}>
              <div className="flex items-start justify-between gap-2">
                <div className="flex min-w-0 items-start gap-2">
                  <span className={cn('mt-1 size-3 shrink-0 rounded-sm bg-linear-to-br', gradient?.className)} aria-hidden="true" />
                  <div className="min-w-0">
                    <p className="font-medium">{phase.label}</p>
                    <p className="text-xs text-muted-foreground">
                      {`${phase.done}/${phase.tasks} tâches terminées`}
                      {withMinutes && ` · ${phase.share}% du temps (ref. ${phase.reference}%)`}
                    </p>
                  </div>
                </div>
                <PercentBadge percent={phase.percent} />
              </div>
              <Bar percent={phase.percent} className={cn('bg-linear-to-r', gradient?.className)} />
            </div>
          );
        })}
      </div>
      <div className="rounded-xl border p-4" data-time-split>
        <h3 className="mb-3 text-sm font-semibold">{`Répartition du temps par ${unit}`}</h3>
        <ul className="grid gap-2 text-sm sm:grid-cols-2 xl:grid-cols-3">
          {figures.phases.map((phase) => (
            <li key={phase.key} className="flex items-baseline justify-between gap-3" data-time-share={phase.key}>
              <span className="font-medium">{phase.label}</span>
              <span className="text-right">
                <span className="font-semibold">{`${phase.share}%`}</span>{' '}
                <span className={DEVIATION_CLASSES[deviationTone(phase.deviation)]} data-deviation={deviationTone(phase.deviation)}>
                  {deviationText(phase.reference, phase.deviation)}
                </span>
              </span>
            </li>
          ))}
        </ul>
      </div>
    </Block>
  );
}

const GAP_CLASSES = { over: 'text-amber-600 dark:text-amber-400', under: 'text-emerald-600 dark:text-emerald-400', even: '' } as const;

export function VarianceAnalysis({ figures }: { figures: DashboardFigures }) {
  const tone = gapTone(figures.gap);
  const panels: [string, ReactNode, string][] = [
    ['Estimé (terminées)', formatHours(figures.estimatedDone), `Prévu pour les ${figures.doneCount} tâches terminées`],
    ['Temps réel', formatHours(figures.loggedMinutes), 'Journal de travail'],
    ['Écart', <span className={GAP_CLASSES[tone]} data-gap={tone}>{gapText(figures.gap)}</span>, GAP_CAPTIONS[tone]],
    ['Charge restante', formatHours(figures.remainingLoad), 'Estimation des tâches restantes'],
  ];
  return (
    <Block
      id="dashboard-variance"
      title="Analyse des écarts"
      text="Comparaison entre le temps estimé des tâches terminées et le temps réellement journalisé."
      badge={<Badge variant={figures.gapPercent > 0 ? 'warning' : 'success'} data-gap-percent>{`${signed(figures.gapPercent)}%`}</Badge>}
    >
      <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-4">
        {panels.map(([label, value, caption]) => (
          <div key={label} className="rounded-xl border p-4" data-variance-panel={label}>
            <p className="text-xs font-medium text-muted-foreground">{label}</p>
            <p className="mt-1 font-heading text-2xl font-bold">{value}</p>
            <p className="text-xs text-muted-foreground">{caption}</p>
          </div>
        ))}
      </div>
    </Block>
  );
}

export function Interpretation({ text }: { text: string }) {
  return (
    <Card className="p-5" data-interpretation>
      <h2 className="font-heading text-lg font-semibold">Interprétation</h2>
      <p className="mt-1 text-sm">{text}</p>
    </Card>
  );
}
