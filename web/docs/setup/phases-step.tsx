import { Fragment } from "react";
import { ArrowRight, Diamond } from "lucide-react";
import { Button } from "../../components/button";
import { cn } from "../../components/cn";
import type { Methodology } from "../../records";
import { METHODOLOGY_DISPLAY } from "./methodologies";
import { PhaseChip } from "./wizard-parts";

const SELF_CHECK_STEPS = new Set(["controler", "evaluer"]);

function Arrow() {
  return <ArrowRight className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />;
}

function QualityGates() {
  const phases = METHODOLOGY_DISPLAY.hermes.phases;
  return (
    <section className="grid gap-3 rounded-xl border bg-card p-5">
      <h3 className="font-heading text-base font-semibold">Jalons (Quality Gates)</h3>
      <p className="text-sm text-muted-foreground">
        Dans HERMES, chaque phase commence et se termine par un <strong>jalon officiel</strong>. Ces{" "}
        <em>Quality Gates</em> valident les résultats et autorisent le passage à la phase suivante. Vous pouvez aussi
        ajouter vos propres jalons à l'intérieur d'une phase (livrables intermédiaires, revues).
      </p>
      <div className="flex flex-wrap items-center gap-1.5" data-testid="quality-gates">
        {phases.map((phase, index) => {
          const last = index === phases.length - 1;
          return (
            <Fragment key={phase.key}>
              <PhaseChip phaseKey={phase.key}>{phase.label}</PhaseChip>
              <Arrow />
              <Diamond
                data-testid="milestone-mark"
                data-last={last || undefined}
                className={cn("size-4 shrink-0", last ? "fill-emerald-500 text-emerald-600" : "fill-amber-400 text-amber-500")}
                aria-label="Jalon"
              />
              {!last && <Arrow />}
            </Fragment>
          );
        })}
      </div>
    </section>
  );
}

function LinearMethod() {
  const steps = METHODOLOGY_DISPLAY.iperka.phases;
  return (
    <section className="grid gap-3 rounded-xl border bg-card p-5">
      <h3 className="font-heading text-base font-semibold">Une méthode de travail linéaire</h3>
      <p className="text-sm text-muted-foreground">
        IPERKA est une <strong>méthode de traitement de tâche</strong> issue de la formation professionnelle suisse, pas
        une méthode de gestion de projet. Les 6 étapes s'enchaînent sans jalons formels : <strong>Contrôler</strong> et{" "}
        <strong>Évaluer</strong> sont déjà les étapes d'auto-vérification du cycle. Vous pouvez tout de même ajouter des
        jalons libres pour structurer votre suivi (livrables, revues), même s'ils ne font pas partie d'IPERKA
        officiellement.
      </p>
      <div className="flex flex-wrap items-center gap-1.5" data-testid="iperka-chain">
        {steps.map((step, index) => (
          <Fragment key={step.key}>
            {index > 0 && <Arrow />}
            <PhaseChip phaseKey={step.key}>
              {step.label}
              {SELF_CHECK_STEPS.has(step.key) && <span className="ml-1">↻</span>}
            </PhaseChip>
          </Fragment>
        ))}
      </div>
      <p className="text-xs text-muted-foreground">↻ étapes d'auto-vérification</p>
    </section>
  );
}

/** Step 1: how sections relate to the methodology's phases. */
export function PhasesStep({
  methodology,
  onBack,
  onConfirm,
}: {
  methodology: Methodology;
  onBack: () => void;
  onConfirm: () => void;
}) {
  const display = METHODOLOGY_DISPLAY[methodology];
  return (
    <div className="grid gap-5">
      <section className="grid gap-3 rounded-xl border bg-card p-5">
        <h3 className="font-heading text-base font-semibold">Phases cadre {display.name}</h3>
        <div className="flex flex-wrap items-center gap-1.5">
          {display.phases.map((phase, index) => (
            <Fragment key={phase.key}>
              {index > 0 && <Arrow />}
              <PhaseChip phaseKey={phase.key}>{phase.label}</PhaseChip>
            </Fragment>
          ))}
        </div>
      </section>

      <section className="grid gap-3 rounded-xl border bg-card p-5">
        <h3 className="font-heading text-base font-semibold">Vos sections s'englobent dans ces phases</h3>
        <p className="text-sm text-muted-foreground">
          Vous pouvez créer autant de sections que vous le souhaitez (ex : « Analyse du CdC », « Documentation », «
          Tests »...). Chaque section est rattachée à une <strong>phase cadre</strong> de {display.name} et en hérite la
          couleur.
        </p>
        <table className="w-full text-sm">
          <thead>
            <tr className="border-b text-left text-xs uppercase tracking-wide text-muted-foreground">
              <th className="py-2 font-medium">Section (exemple)</th>
              <th className="py-2 font-medium">Phase cadre</th>
            </tr>
          </thead>
          <tbody>
            {display.examples.map(([section, phaseLabel]) => {
              const phase = display.phases.find((p) => p.label === phaseLabel);
              return (
                <tr key={section} className="border-b last:border-0">
                  <td className="py-2">{section}</td>
                  <td className="py-2">
                    <PhaseChip phaseKey={phase?.key}>{phaseLabel}</PhaseChip>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </section>

      {methodology === "hermes" ? <QualityGates /> : <LinearMethod />}

      <div className="flex flex-wrap justify-between gap-2">
        <Button variant="outline" onClick={onBack}>
          Choisir une autre méthode
        </Button>
        <Button onClick={onConfirm}>Confirmer {display.name}</Button>
      </div>
    </div>
  );
}
