import { cn } from "../../components/cn";
import { phaseLabel } from "../../records";
import { phaseBadgeClasses } from "./timer-state";

/** A phase's label on its colour; a key outside the methodologies is shown as it is, muted. */
export function PhaseBadge({ phase, className, "data-testid": testId }: { phase: string; className?: string; "data-testid"?: string }) {
  return (
    <span
      data-testid={testId}
      className={cn(
        "inline-flex w-fit max-w-full items-center truncate rounded-full px-2.5 py-0.5 text-xs font-semibold",
        phaseBadgeClasses(phase),
        className,
      )}
    >
      {phaseLabel(phase) ?? phase}
    </span>
  );
}
