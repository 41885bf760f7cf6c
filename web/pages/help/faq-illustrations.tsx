// Small static pictures of the application's own elements for the help answers. Each is one
// image for assistive technology, described by its label.

import { CalendarOff, ChevronDown, ChevronUp, Pencil } from "lucide-react";
import type { ReactNode } from "react";
import { cn } from "../../components";
import { LEVEL_LOOKS, MATRIX_ROWS, RISK_SEVERITIES, riskLevel } from "../../docs/risks/risk-matrix";

function Illustration({ label, children, className }: { label: string; children: ReactNode; className?: string }) {
  return (
    <div
      role="img"
      aria-label={label}
      className={cn("my-3 w-fit max-w-full overflow-hidden rounded-lg border bg-muted/40 p-4", className)}
    >
      {children}
    </div>
  );
}

function Bar({ label, className }: { label: string; className?: string }) {
  return (
    <div className={cn("flex h-7 items-center rounded-md bg-primary px-2 text-xs font-medium text-primary-foreground shadow-sm", className)}>
      <span className="truncate">{label}</span>
    </div>
  );
}

function Diamond() {
  return <div className="size-4 rotate-45 rounded-[3px] bg-linear-to-br from-amber-300 to-amber-500 shadow-md shadow-amber-500/40" />;
}

function MenuPicture({ items }: { items: { icon?: ReactNode; text: string; highlighted?: boolean }[] }) {
  return (
    <div className="min-w-48 rounded-lg border bg-popover p-1 text-xs text-popover-foreground shadow-lg">
      {items.map((item) => (
        <div
          key={item.text}
          className={cn("flex items-center gap-2 rounded-md px-2 py-1.5", item.highlighted && "bg-muted font-medium")}
        >
          {item.icon}
          {item.text}
        </div>
      ))}
    </div>
  );
}

export function OccurrenceMenuIllustration() {
  return (
    <Illustration label="Menu contextuel ouvert sur une occurrence d'une tâche quotidienne du Gantt">
      <div className="flex gap-1">
        {["lun.", "mar.", "mer."].map((day, index) => (
          <div key={day} className="grid w-20 gap-1 text-center text-[0.65rem] text-muted-foreground">
            {day}
            <Bar label="Daily" className={cn(index === 1 && "ring-2 ring-ring ring-offset-1")} />
          </div>
        ))}
      </div>
      <div className="mt-1 ml-24">
        <MenuPicture
          items={[
            { icon: <CalendarOff className="size-3.5" />, text: "Passer cette occurrence" },
            { icon: <Pencil className="size-3.5" />, text: "Modifier cette occurrence", highlighted: true },
          ]}
        />
      </div>
    </Illustration>
  );
}

export function TaskAndMilestoneIllustration() {
  return (
    <Illustration label="Une barre de tâche à côté d'un jalon en losange nommé Soutenance">
      <div className="flex items-center gap-6">
        <Bar label="Développement" className="w-40" />
        <div className="flex items-center gap-2 text-xs font-medium">
          <Diamond />
          Soutenance
        </div>
      </div>
    </Illustration>
  );
}

export function ReorderMenuIllustration() {
  return (
    <Illustration label="Barre latérale du Gantt avec le menu Monter / Descendre ouvert sur une tâche">
      <div className="grid w-56 gap-1 rounded-md border bg-card p-2 text-xs">
        <div className="font-semibold text-muted-foreground">Conception</div>
        <div className="rounded px-2 py-1">1. Maquettes</div>
        <div className="rounded bg-primary/12 px-2 py-1 text-primary">2. Modèle de données</div>
        <div className="rounded px-2 py-1">3. Architecture</div>
      </div>
      <div className="-mt-10 ml-32">
        <MenuPicture
          items={[
            { icon: <ChevronUp className="size-3.5" />, text: "Monter", highlighted: true },
            { icon: <ChevronDown className="size-3.5" />, text: "Descendre" },
          ]}
        />
      </div>
    </Illustration>
  );
}

export function DependencyIllustration() {
  return (
    <Illustration label="Deux barres reliées par une flèche de dépendance">
      <div className="relative h-20 w-72">
        <Bar label="Analyse" className="absolute top-0 left-0 w-28" />
        <Bar label="Développement" className="absolute top-12 left-40 w-32" />
        <svg className="absolute inset-0 size-full overflow-visible text-muted-foreground" viewBox="0 0 288 80" fill="none">
          <path d="M112 14 H136 V62 H154" stroke="currentColor" strokeWidth="1.5" />
          <path d="M154 62 l-6 -4 v8 z" fill="currentColor" />
        </svg>
      </div>
    </Illustration>
  );
}

export function RiskMatrixIllustration() {
  return (
    <Illustration label="Matrice de risques 3 par 4 — probabilité contre gravité">
      <div className="grid grid-cols-[auto_repeat(4,4.75rem)] gap-1 text-[0.65rem]">
        <div />
        {RISK_SEVERITIES.map((severity) => (
          <div key={severity} className="truncate text-center font-medium text-muted-foreground">
            {severity}
          </div>
        ))}
        {MATRIX_ROWS.map((likelihood) => (
          <div key={likelihood} className="contents">
            <div className="pr-2 font-medium text-muted-foreground">{likelihood}</div>
            {RISK_SEVERITIES.map((severity) => {
              const look = LEVEL_LOOKS[riskLevel(severity, likelihood)];
              return (
                <div key={severity} className={cn("rounded py-1.5 text-center font-bold", look.className)}>
                  {look.letter}
                </div>
              );
            })}
          </div>
        ))}
      </div>
    </Illustration>
  );
}

export function BaselineIllustration() {
  return (
    <Illustration label="Une barre du planning actuel au-dessus du fantôme en pointillés de sa baseline">
      <div className="grid w-72 gap-1">
        <Bar label="Tests" className="ml-16 w-40" />
        <div className="h-5 w-44 rounded-md border-2 border-dashed border-primary bg-primary/20 opacity-50" />
      </div>
    </Illustration>
  );
}
