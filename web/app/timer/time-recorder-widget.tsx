// The work timer in the sidebar: pick a phase, time the session, turn it into a journal entry.

import { Play, Square, Timer, X } from "lucide-react";
import { useProjectSettings } from "../../api/documentation";
import { Button } from "../../components/button";
import { phasesOf } from "../../records";
import { PhaseBadge } from "./phase-badge";
import { elapsedText, stoppedDurationText } from "./timer-state";
import { useWorkTimer } from "./use-work-timer";

export function TimeRecorderWidget() {
  const settings = useProjectSettings();
  const timer = useWorkTimer();
  const phases = phasesOf(settings.data?.methodology);

  return (
    <div id="time-recorder-widget" aria-live="polite" className="[&>*]:transition-opacity [&>*]:duration-150 [&>*]:starting:opacity-0">
      {timer.view === "idle" && (
        <Button variant="outline" className="w-full" onClick={timer.openPicker}>
          <Timer aria-hidden="true" />
          Chronomètre
        </Button>
      )}

      {timer.view === "picking" && (
        <div className="grid gap-2 rounded-xl border bg-card p-3 shadow-sm">
          <div className="flex items-center justify-between gap-2">
            <p className="text-sm font-semibold">Phase de travail</p>
            <Button variant="ghost" size="icon" className="size-7" aria-label="Fermer" title="Fermer" onClick={timer.closePicker}>
              <X aria-hidden="true" />
            </Button>
          </div>
          <ul className="grid max-h-[180px] gap-1 overflow-y-auto" aria-label="Phases">
            {phases.map((phase) => (
              <li key={phase.key}>
                <Button
                  variant="ghost"
                  size="sm"
                  className="w-full justify-start"
                  disabled={timer.busy}
                  onClick={() => void timer.start(phase.key)}
                >
                  <Play aria-hidden="true" />
                  {phase.label}
                </Button>
              </li>
            ))}
          </ul>
        </div>
      )}

      {timer.view === "running" && timer.timer && (
        <div className="grid gap-2 rounded-xl border bg-card p-3 shadow-sm">
          <PhaseBadge phase={timer.timer.phase} data-testid="timer-phase" />
          <p className="font-mono text-3xl font-semibold tabular-nums tracking-tight" data-testid="timer-elapsed" role="timer">
            {elapsedText(timer.elapsed)}
          </p>
          <div className="flex items-center gap-2">
            <Button
              variant="destructive"
              size="sm"
              className="flex-1"
              loading={timer.busy}
              onClick={() => void timer.stop()}
            >
              {!timer.busy && <Square aria-hidden="true" />}
              Arrêter
            </Button>
            <Button variant="ghost" size="sm" disabled={timer.busy} onClick={() => void timer.discard()}>
              Abandonner
            </Button>
          </div>
        </div>
      )}

      {timer.view === "stopped" && timer.result && (
        <div className="grid gap-2 rounded-xl border bg-card p-3 shadow-sm">
          <p className="text-xs font-medium text-muted-foreground">Durée enregistrée</p>
          <p className="font-heading text-2xl font-bold" data-testid="timer-duration">
            {stoppedDurationText(timer.result.durationMinutes)}
          </p>
          <PhaseBadge phase={timer.result.phase} data-testid="timer-phase" />
          <div className="flex items-center gap-2">
            <Button size="sm" className="flex-1" onClick={timer.createEntry}>
              Créer entrée
            </Button>
            <Button variant="ghost" size="sm" onClick={() => void timer.discard()}>
              Abandonner
            </Button>
          </div>
        </div>
      )}
    </div>
  );
}
