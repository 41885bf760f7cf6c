import { Check } from "lucide-react";
import { Button } from "../../components/button";
import { cn } from "../../components/cn";
import type { Methodology } from "../../records";
import { METHODOLOGY_DISPLAY } from "./methodologies";
import { PhaseChip } from "./wizard-parts";

function CardText({ methodology }: { methodology: Methodology }) {
  if (methodology === "hermes") {
    return (
      <p className="text-sm text-muted-foreground">
        Méthode officielle suisse de <strong>gestion de projet</strong>. 5 phases jalonnées par des{" "}
        <em>Quality Gates</em> qui valident chaque transition.
      </p>
    );
  }
  return (
    <p className="text-sm text-muted-foreground">
      Méthode pédagogique suisse de <strong>traitement de tâche</strong> en 6 étapes. Pas de jalons formels :{" "}
      <em>Contrôler</em> et <em>Évaluer</em> intègrent l'auto-vérification.
    </p>
  );
}

/** Step 0: two selectable cards, HERMES chosen at first. */
export function MethodologyStep({
  methodology,
  onChange,
  onContinue,
}: {
  methodology: Methodology;
  onChange: (methodology: Methodology) => void;
  onContinue: () => void;
}) {
  return (
    <div className="grid gap-6">
      <div role="radiogroup" aria-label="Méthodologie" className="grid gap-4 md:grid-cols-2">
        {(["hermes", "iperka"] as const).map((key) => {
          const display = METHODOLOGY_DISPLAY[key];
          const selected = key === methodology;
          return (
            <button
              key={key}
              type="button"
              role="radio"
              aria-checked={selected}
              data-testid={`methodology-${key}`}
              onClick={() => onChange(key)}
              className={cn(
                "relative grid gap-3 rounded-xl border-2 bg-card p-5 text-left shadow-sm transition-colors",
                "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
                selected ? "border-primary ring-2 ring-primary/20" : "border-border hover:border-primary/50",
              )}
            >
              {selected && (
                <span className="absolute right-4 top-4 flex size-6 items-center justify-center rounded-full bg-primary text-primary-foreground">
                  <Check className="size-4" aria-hidden="true" />
                </span>
              )}
              <span className="grid gap-0.5">
                <span className="font-heading text-xl font-bold">{display.name}</span>
                <span className="text-xs font-medium uppercase tracking-wide text-muted-foreground">{display.count}</span>
              </span>
              <CardText methodology={key} />
              <span className="flex flex-wrap gap-1.5">
                {display.phases.map((phase) => (
                  <PhaseChip key={phase.key} phaseKey={phase.key}>
                    {phase.label}
                  </PhaseChip>
                ))}
              </span>
            </button>
          );
        })}
      </div>
      <div className="flex justify-end">
        <Button onClick={onContinue}>Continuer</Button>
      </div>
    </div>
  );
}
