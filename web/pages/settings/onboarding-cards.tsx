import { Compass, ListChecks } from "lucide-react";
import { useSyncExternalStore } from "react";
import {
  checklistDisplay,
  resetChecklist,
  setChecklistMinimized,
  subscribeOnboarding,
  type ChecklistDisplay,
} from "../../app/onboarding-storage";
import { startTour } from "../../app/tour/tour-store";
import { Button, toast } from "../../components";
import { SettingsCard } from "./settings-card";

function useChecklistDisplay(): ChecklistDisplay {
  return useSyncExternalStore(subscribeOnboarding, () => checklistDisplay());
}

const CHECKLIST_TEXT: Record<ChecklistDisplay, string> = {
  closed: "La checklist est masquée. Réactivez le widget tutoriel flottant en bas à droite.",
  minimized: "La checklist est réduite. Réaffichez le widget tutoriel flottant.",
  open: "La checklist est déjà active via le widget tutoriel flottant en bas à droite.",
};

export function ChecklistCard() {
  const display = useChecklistDisplay();

  const reactivate = () => {
    resetChecklist();
    toast({ title: "Tutoriel réactivé", description: "La checklist de démarrage est de nouveau visible." });
  };
  const show = () => {
    setChecklistMinimized(false);
    toast({ title: "Checklist affichée", description: "Le widget tutoriel est de nouveau ouvert." });
  };

  return (
    <SettingsCard icon={ListChecks} title="Checklist de démarrage" description={CHECKLIST_TEXT[display]}>
      {display === "closed" && (
        <Button variant="outline" onClick={reactivate}>
          Réactiver la checklist
        </Button>
      )}
      {display === "minimized" && (
        <Button variant="outline" onClick={show}>
          Afficher la checklist
        </Button>
      )}
      {display === "open" && (
        <Button variant="outline" disabled>
          Checklist déjà active
        </Button>
      )}
    </SettingsCard>
  );
}

export function TourCard() {
  return (
    <SettingsCard
      icon={Compass}
      title="Visite guidée interactive"
      description="Relancez la visite interactive pour découvrir les fonctionnalités de base de l'interface."
    >
      <Button variant="outline" onClick={startTour}>
        Lancer la visite
      </Button>
    </SettingsCard>
  );
}
