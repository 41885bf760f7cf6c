import { useEffect, useMemo, useSyncExternalStore } from "react";
import { useDocuments, useJournal, useMilestones, useProjectSettings, useSections, useTasks } from "../../api";
import {
  clearStoredClose,
  dismissChecklist,
  dismissWelcome,
  markPageVisited,
  markTourCompleted,
  readOnboardingSnapshot,
  resetChecklist,
  setChecklistMinimized,
  subscribeOnboarding,
  type OnboardingSnapshot,
} from "../onboarding-storage";
import { checklistProgress, checklistSteps, isBrandNewProject, type ChecklistStep } from "./checklist-rules";

export function useOnboardingSnapshot(): OnboardingSnapshot {
  return useSyncExternalStore(subscribeOnboarding, readOnboardingSnapshot);
}

export interface OnboardingState {
  steps: ChecklistStep[];
  completedCount: number;
  totalCount: number;
  percent: number;
  allCompleted: boolean;
  isDismissed: boolean;
  isMinimized: boolean;
  showWelcome: boolean;
  isTourCompleted: boolean;
  markPageVisited: (path: string) => void;
  dismissTutorial: () => void;
  markTourCompleted: () => void;
  toggleMinimized: () => void;
  dismissWelcome: () => void;
  resetTutorial: () => void;
}

/** The checklist state over the cached lists and the stored flags. */
export function useOnboarding(): OnboardingState {
  const stored = useOnboardingSnapshot();
  const settings = useProjectSettings();
  const tasks = useTasks();
  const sections = useSections();
  const milestones = useMilestones();
  const journal = useJournal();
  const documents = useDocuments();

  const steps = useMemo(
    () =>
      checklistSteps({
        hasSettings: settings.data != null,
        sectionCount: sections.data?.length ?? 0,
        taskCount: tasks.data?.length ?? 0,
        milestoneCount: milestones.data?.length ?? 0,
        journalCount: journal.data?.length ?? 0,
        documentCount: documents.data?.length ?? 0,
        visitedPages: stored.visitedPages,
      }),
    [settings.data, sections.data, tasks.data, milestones.data, journal.data, documents.data, stored.visitedPages],
  );
  const progress = checklistProgress(steps);

  const brandNew = isBrandNewProject(
    { succeeded: settings.status === "success", data: settings.data },
    { succeeded: tasks.status === "success", data: tasks.data },
  );
  useEffect(() => {
    if (brandNew && stored.isDismissed) clearStoredClose();
  }, [brandNew, stored.isDismissed]);

  return {
    steps,
    ...progress,
    isDismissed: stored.isDismissed && !brandNew,
    isMinimized: stored.isMinimized,
    showWelcome: stored.showWelcome,
    isTourCompleted: stored.isTourCompleted,
    markPageVisited,
    dismissTutorial: dismissChecklist,
    markTourCompleted,
    toggleMinimized: () => setChecklistMinimized(!stored.isMinimized),
    dismissWelcome,
    resetTutorial: resetChecklist,
  };
}
