import { Compass } from "lucide-react";
import { Button, Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../components";
import { startTour } from "../tour/tour-store";
import { CHECKLIST_STEPS } from "./checklist-rules";

/** Shown over the layout while the setup wizard's welcome is due; any way of closing it ends it. */
export function WelcomeDialog({ open, onDismiss }: { open: boolean; onDismiss: () => void }) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onDismiss()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Bienvenue dans votre TPI !</DialogTitle>
          <DialogDescription>
            Voici les étapes recommandées pour bien démarrer. Lancer la visite guidée ou suivez la checklist en bas à droite
            pour une préparation optimale.
          </DialogDescription>
        </DialogHeader>
        <ol className="flex flex-col gap-1.5 text-sm">
          {CHECKLIST_STEPS.map((step, i) => (
            <li key={step.id} className="flex items-center gap-2.5">
              <span className="flex size-6 shrink-0 items-center justify-center rounded-full bg-primary/12 text-xs font-semibold text-primary">
                {i + 1}
              </span>
              {step.label}
            </li>
          ))}
        </ol>
        <DialogFooter>
          <Button variant="outline" onClick={onDismiss}>
            Plus tard
          </Button>
          <Button
            onClick={() => {
              onDismiss();
              startTour();
            }}
          >
            <Compass aria-hidden="true" />
            Lancer la visite guidée
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
