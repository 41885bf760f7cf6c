import { useCallback, useRef, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "react-router";
import { ClipboardCheck, Compass, FileSpreadsheet, Layers, Sparkles, type LucideIcon } from "lucide-react";
import { projectSettingsQuery, useSeedDefaultSections } from "../../api";
import { markWelcomeDue } from "../../app/onboarding-storage";
import { ThemeSwitcher } from "../../app/theme";
import { cn } from "../../components/cn";
import type { Methodology } from "../../records";
import { CriteriaStep } from "./criteria-step";
import { MethodologyStep } from "./methodology-step";
import { STEP_COUNT, stepText } from "./methodologies";
import { PhasesStep } from "./phases-step";
import { PlanningStep } from "./planning-step";
import { ProjectStep } from "./project-step";

const STEP_ICONS: readonly LucideIcon[] = [Compass, Layers, Sparkles, FileSpreadsheet, ClipboardCheck];

function StepHeader({ step, methodology }: { step: number; methodology: Methodology }) {
  const { title, subtitle } = stepText(step, methodology);
  const Icon = STEP_ICONS[step] ?? Sparkles;
  return (
    <header className="flex flex-col items-center gap-3 text-center">
      <span className="flex size-14 items-center justify-center rounded-2xl bg-gradient-to-br from-primary to-accent text-white shadow-md">
        <Icon className="size-7" aria-hidden="true" />
      </span>
      <h1 className="page-heading text-3xl font-bold tracking-tight">{title}</h1>
      <p className="max-w-xl text-sm text-muted-foreground">{subtitle}</p>
      <ol className="flex items-center gap-2" aria-label={`Étape ${step + 1} sur ${STEP_COUNT}`}>
        {Array.from({ length: STEP_COUNT }, (_, index) => (
          <li
            key={index}
            aria-current={index === step ? "step" : undefined}
            className={cn("h-2 rounded-full transition-all", index === step ? "w-6 bg-primary" : "w-2 bg-muted-foreground/30")}
          />
        ))}
      </ol>
    </header>
  );
}

/** The five steps that create a project; nothing of it survives a reload. */
export function SetupWizard() {
  const [step, setStep] = useState(0);
  const [methodology, setMethodology] = useState<Methodology>("hermes");
  const [finishing, setFinishing] = useState(false);
  const seeding = useRef<Promise<void>>(Promise.resolve());
  const client = useQueryClient();
  const navigate = useNavigate();
  const seed = useSeedDefaultSections();

  const onSaved = useCallback(() => {
    // Not awaited: step 3 shows at once. A failed seeding is not reported; the import waits for it.
    seeding.current = seed.mutateAsync({ params: { methodology } }).then(
      () => undefined,
      () => undefined,
    );
    setStep(3);
  }, [seed, methodology]);

  const finish = useCallback(async () => {
    setFinishing(true);
    markWelcomeDue();
    try {
      // The setup gate leaves /setup only once it has read the new settings.
      await client.fetchQuery({ ...projectSettingsQuery(), staleTime: 0 });
    } catch (error) {
      console.error("Échec lecture paramètres:", error);
    }
    navigate("/dashboard", { replace: true });
  }, [client, navigate]);

  return (
    <div className="relative min-h-screen px-4 py-10">
      <div className="fixed right-4 top-4 z-10">
        <ThemeSwitcher compact />
      </div>
      <main className={cn("mx-auto grid w-full gap-8", step < 2 ? "max-w-4xl" : "max-w-2xl")}>
        <StepHeader step={step} methodology={methodology} />
        {step === 0 && <MethodologyStep methodology={methodology} onChange={setMethodology} onContinue={() => setStep(1)} />}
        {step === 1 && <PhasesStep methodology={methodology} onBack={() => setStep(0)} onConfirm={() => setStep(2)} />}
        {step === 2 && <ProjectStep methodology={methodology} onSaved={onSaved} />}
        {step === 3 && <PlanningStep waitForSeeding={() => seeding.current} onDone={() => setStep(4)} />}
        {step === 4 && <CriteriaStep finishing={finishing} onFinish={finish} />}
      </main>
    </div>
  );
}
