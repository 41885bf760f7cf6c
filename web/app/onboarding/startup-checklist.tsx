import { useNavigate } from "react-router";
import { Check, ChevronDown, PartyPopper, Rocket, X } from "lucide-react";
import { Button, cn } from "../../components";
import { stepNavigation, type ChecklistStep } from "./checklist-rules";
import type { OnboardingState } from "./use-onboarding";

function StepRow({ step, onOpen }: { step: ChecklistStep; onOpen: () => void }) {
  return (
    <li>
      <button
        type="button"
        onClick={onOpen}
        data-step={step.id}
        data-done={step.done || undefined}
        className="flex w-full items-start gap-2.5 rounded-lg px-2 py-1.5 text-left transition-colors hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      >
        <span
          className={cn(
            "mt-0.5 flex size-4 shrink-0 items-center justify-center rounded-full border",
            step.done ? "border-emerald-500 bg-emerald-500 text-white" : "border-muted-foreground/40",
          )}
          aria-hidden="true"
        >
          {step.done && <Check className="size-3" strokeWidth={3} />}
        </span>
        <span className="min-w-0">
          <span className={cn("block text-sm font-medium", step.done && "text-muted-foreground line-through")}>{step.label}</span>
          <span className="block text-xs text-muted-foreground">{step.description}</span>
        </span>
      </button>
    </li>
  );
}

/** The floating "Guide de démarrage" at the bottom right of every protected page. */
export function StartupChecklist({ onboarding }: { onboarding: OnboardingState }) {
  const navigate = useNavigate();
  if (onboarding.isDismissed) return null;
  const count = `${onboarding.completedCount}/${onboarding.totalCount}`;

  if (onboarding.isMinimized) {
    return (
      <button
        type="button"
        onClick={onboarding.toggleMinimized}
        aria-label={`Guide de démarrage : ${count}`}
        data-testid="checklist-minimized"
        className={cn(
          "no-print fixed bottom-4 right-4 z-40 flex size-14 items-center justify-center rounded-full text-sm font-bold text-white shadow-lg transition-transform hover:scale-105 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
          onboarding.allCompleted ? "bg-emerald-500" : "bg-primary",
        )}
      >
        {count}
      </button>
    );
  }

  return (
    <section
      aria-label="Guide de démarrage"
      data-testid="startup-checklist"
      className="no-print fixed bottom-4 right-4 z-40 w-80 max-w-[calc(100vw-2rem)] rounded-2xl border bg-card/95 p-4 shadow-xl backdrop-blur"
    >
      <div className="mb-3 flex items-center gap-2">
        <Rocket className="size-4 text-primary" aria-hidden="true" />
        <h2 className="flex-1 font-heading text-sm font-semibold">Guide de démarrage</h2>
        <Button variant="ghost" size="sm" onClick={onboarding.toggleMinimized} title="Réduire">
          <ChevronDown aria-hidden="true" />
          Réduire
        </Button>
      </div>

      {onboarding.allCompleted ? (
        <div className="flex flex-col items-center gap-2 py-2 text-center">
          <PartyPopper className="size-8 text-emerald-500" aria-hidden="true" />
          <p className="font-heading font-semibold">Félicitations !</p>
          <p className="text-sm text-muted-foreground">
            Toutes les étapes de démarrage sont complétées. Vous êtes prêt pour votre TPI.
          </p>
        </div>
      ) : (
        <>
          <div className="mb-1 flex items-center justify-between text-xs">
            <span className="font-medium text-muted-foreground">Progression</span>
            <span className="font-semibold" data-testid="checklist-count">
              {count}
            </span>
          </div>
          <div
            className="mb-3 h-2 overflow-hidden rounded-full bg-muted"
            role="progressbar"
            aria-label="Progression"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={onboarding.percent}
          >
            <div className="h-full rounded-full bg-primary transition-[width]" style={{ width: `${onboarding.percent}%` }} />
          </div>
          <ul className="flex max-h-[50vh] flex-col gap-0.5 overflow-y-auto">
            {onboarding.steps.map((step) => (
              <StepRow
                key={step.id}
                step={step}
                onOpen={() => {
                  const { to, state } = stepNavigation(step);
                  navigate(to, state ? { state } : undefined);
                }}
              />
            ))}
          </ul>
        </>
      )}

      <Button variant="outline" size="sm" className="mt-3 w-full" onClick={onboarding.dismissTutorial}>
        <X aria-hidden="true" />
        Fermer le guide
      </Button>
    </section>
  );
}
