import { lazy, Suspense, useCallback, useEffect, useState, type ComponentType } from "react";
import { Outlet, useLocation, useNavigate } from "react-router";
import { Plus } from "lucide-react";
import { Button } from "../components/button";
import { toast } from "../components/toast-store";
import { Logo } from "./logo";
import { headerTitleFor } from "./navigation";
import { normalizePath } from "./route-table";
import { StartupChecklist } from "./onboarding/startup-checklist";
import { useOnboarding } from "./onboarding/use-onboarding";
import { WelcomeDialog } from "./onboarding/welcome-dialog";
import { Sidebar } from "./sidebar";
import { ThemeSwitcher } from "./theme";
import { GuidedTour } from "./tour/guided-tour";

/** Window events of the in-page message bus handled by the layout. */
export const OPEN_TASK_DIALOG_EVENT = "tpi:open-task-dialog";
export const NEW_JOURNAL_ENTRY_EVENT = "tpi:new-journal-entry";
export const TOGGLE_FULLSCREEN_EVENT = "tpi:toggle-fullscreen";

export interface TaskDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

// The task dialog belongs to the planning; it plugs in here once its module exists.
const taskDialogModules = import.meta.glob<{ TaskDialog: ComponentType<TaskDialogProps> }>("../planning/task-dialog.tsx");
const loadTaskDialog = Object.values(taskDialogModules)[0];
const TaskDialog = loadTaskDialog
  ? lazy(() => loadTaskDialog().then((module) => ({ default: module.TaskDialog })))
  : null;

function MobileHeader({ onMainAction }: { onMainAction: () => void }) {
  const { pathname } = useLocation();
  return (
    <header className="no-print sticky top-0 z-40 flex items-center gap-3 border-b bg-card/90 px-4 py-2.5 backdrop-blur lg:hidden">
      <Logo size={30} />
      <p className="min-w-0 flex-1 truncate font-heading text-base font-semibold">{headerTitleFor(pathname)}</p>
      <ThemeSwitcher compact />
      <Button size="sm" onClick={onMainAction}>
        <Plus aria-hidden="true" />
        Créer
      </Button>
    </header>
  );
}

/** The protected pages' frame: sidebar (or header and strip on narrow screens) around the page. */
/** Navigation state asking the layout to open the task dialog on arrival (the checklist sends it). */
function wantsTaskDialog(state: unknown): boolean {
  return typeof state === "object" && state !== null && (state as { openTaskDialog?: unknown }).openTaskDialog === true;
}

export function ProtectedLayout() {
  const location = useLocation();
  const { pathname } = location;
  const navigate = useNavigate();
  const onboarding = useOnboarding();
  const { markPageVisited } = onboarding;
  const [fullscreen, setFullscreen] = useState(false);
  const [taskDialogOpen, setTaskDialogOpen] = useState(false);

  const openTaskDialog = useCallback(() => {
    if (TaskDialog) setTaskDialogOpen(true);
    else toast({ variant: "info", title: "Bientôt disponible", description: "La création de tâches arrive prochainement." });
  }, []);

  const onMainAction = useCallback(() => {
    if (normalizePath(pathname) === "/journal") window.dispatchEvent(new Event(NEW_JOURNAL_ENTRY_EVENT));
    else openTaskDialog();
  }, [pathname, openTaskDialog]);

  useEffect(() => {
    const toggle = () => setFullscreen((on) => !on);
    window.addEventListener(OPEN_TASK_DIALOG_EVENT, openTaskDialog);
    window.addEventListener(TOGGLE_FULLSCREEN_EVENT, toggle);
    return () => {
      window.removeEventListener(OPEN_TASK_DIALOG_EVENT, openTaskDialog);
      window.removeEventListener(TOGGLE_FULLSCREEN_EVENT, toggle);
    };
  }, [openTaskDialog]);

  useEffect(() => {
    markPageVisited(normalizePath(pathname));
  }, [pathname, markPageVisited]);

  // The request travels in the navigation state; it is taken out at once, so going back or
  // reloading the page does not open the dialog a second time.
  useEffect(() => {
    if (!wantsTaskDialog(location.state)) return;
    navigate({ pathname: location.pathname, search: location.search, hash: location.hash }, { replace: true, state: null });
    openTaskDialog();
  }, [location, navigate, openTaskDialog]);

  return (
    <div className="flex min-h-screen flex-col lg:flex-row">
      {!fullscreen && <MobileHeader onMainAction={onMainAction} />}
      {!fullscreen && <Sidebar onMainAction={onMainAction} />}
      <div className="flex min-w-0 flex-1 flex-col">
        <Outlet />
      </div>
      {TaskDialog && taskDialogOpen && (
        <Suspense fallback={null}>
          <TaskDialog isOpen={taskDialogOpen} onClose={() => setTaskDialogOpen(false)} />
        </Suspense>
      )}
      <StartupChecklist onboarding={onboarding} />
      <WelcomeDialog open={onboarding.showWelcome} onDismiss={onboarding.dismissWelcome} />
      <GuidedTour />
    </div>
  );
}
