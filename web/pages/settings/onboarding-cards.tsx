import { Compass, ListChecks } from "lucide-react";
import { useSyncExternalStore } from "react";
import {
  checklistDisplay,
  ONBOARDING_CHANGED_EVENT,
  resetChecklist,
  setChecklistMinimized,
  type ChecklistDisplay,
} from "../../app/onboarding-storage";
import { Button, toast } from "../../components";
import { SettingsCard } from "./settings-card";

function subscribe(listener: () => void): () => void {
  // Changes from this page come as our own event, those from another window as `storage`.
  window.addEventListener(ONBOARDING_CHANGED_EVENT, listener);
  window.addEventListener("storage", listener);
  return () => {
    window.removeEventListener(ONBOARDING_CHANGED_EVENT, listener);
    window.removeEventListener("storage", listener);
  };
}

function useChecklistDisplay(): ChecklistDisplay {
  return useSyncExternalStore(subscribe, () => checklistDisplay());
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
      {/* The guided tour does not exist yet: the button stays off until it does. */}
      <Button variant="outline" disabled>
        Lancer la visite
      </Button>
    </SettingsCard>
  );
}
