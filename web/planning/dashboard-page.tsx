/**
 * The dashboard: the TPI at a glance, on one printable page. Every figure is
 * computed here from the lists read; only checklist ticks are written.
 */
import { useCallback, useMemo } from 'react';
import { Printer } from 'lucide-react';
import { useChecklist, useJournal, useMilestones, useSections, useTasks, useUpdateChecklistItem } from '../api';
import { Button, Spinner, toast } from '../components';
import type { ChecklistItem, Id, JournalEntry, Milestone } from '../records';
import {
  DocumentationChecklist,
  Interpretation,
  KeyMilestones,
  KpiCards,
  MethodologyProgress,
  ProjectInfo,
  SectionProgress,
  SummaryBanner,
  VarianceAnalysis,
} from './dashboard/dashboard-blocks';
import { dashboardFigures } from './dashboard/figures';
import { printJobTitle } from './dashboard/texts';
import { useProjectSettingsView, useTasksManager } from './use-tasks-manager';

const NO_JOURNAL: JournalEntry[] = [];
const NO_CHECKLIST: ChecklistItem[] = [];
const NO_MILESTONES: Milestone[] = [];

function printDashboard() {
  const previous = document.title;
  // The print dialog and "save as PDF" name the job after the page title.
  document.title = printJobTitle(new Date());
  try {
    window.print();
  } finally {
    document.title = previous;
  }
}

export default function DashboardPage() {
  const manager = useTasksManager();
  const tasksQuery = useTasks();
  const sectionsQuery = useSections();
  const journalQuery = useJournal();
  const checklistQuery = useChecklist();
  const milestonesQuery = useMilestones();
  const settings = useProjectSettingsView();
  const record = settings.settings;

  const journal = journalQuery.data ?? NO_JOURNAL;
  const checklist = checklistQuery.data ?? NO_CHECKLIST;
  const milestones = milestonesQuery.data ?? NO_MILESTONES;
  const now = new Date();
  const figures = useMemo(
    () =>
      dashboardFigures(
        {
          tasks: manager.tasks,
          sections: manager.sections,
          journal,
          checklist,
          endDate: record?.endDate ?? null,
          methodology: record?.methodology,
        },
        new Date(),
      ),
    [manager.tasks, manager.sections, journal, checklist, record?.endDate, record?.methodology],
  );

  const toggle = useUpdateChecklistItem({
    onError: (error) => {
      console.error('Échec mise à jour checklist:', error);
      toast({ variant: 'destructive', title: 'Erreur', description: 'Impossible de mettre à jour la checklist des livrables.' });
    },
  });
  const { mutate: sendTick } = toggle;
  const onToggle = useCallback((id: Id, isDone: boolean) => sendTick({ id, data: { isDone } }), [sendTick]);

  const loading = manager.isLoading || journalQuery.isLoading || checklistQuery.isLoading || settings.isLoading;
  // Figures computed without one of their lists would pass for facts ("0 h" logged).
  const failed =
    tasksQuery.isError ||
    sectionsQuery.isError ||
    journalQuery.isError ||
    checklistQuery.isError ||
    milestonesQuery.isError ||
    settings.isError;

  return (
    <div className="flex flex-col gap-6 p-3 sm:p-4 lg:p-6" data-dashboard-page>
      <div className="no-print flex flex-wrap items-center justify-between gap-3">
        <h1 className="page-heading text-2xl font-bold leading-tight">Dashboard TPI</h1>
        <Button variant="outline" size="sm" onClick={printDashboard}>
          <Printer aria-hidden="true" />
          Imprimer / Exporter PDF
        </Button>
      </div>

      {loading ? (
        <div className="flex min-h-[50vh] items-center justify-center" role="status" aria-label="Chargement">
          <Spinner className="size-8" />
        </div>
      ) : failed ? (
        <div className="rounded-xl border bg-card p-8 text-center text-sm text-destructive" role="alert">
          Impossible de charger le tableau de bord.
        </div>
      ) : (
        <>
          <SummaryBanner
            projectName={settings.projectName}
            startDate={record?.startDate ?? null}
            endDate={record?.endDate ?? null}
            activeSection={figures.activeSection}
          />
          <KpiCards figures={figures} />
          <div className="grid gap-6 lg:grid-cols-3">
            <SectionProgress figures={figures} />
            <ProjectInfo
              projectName={settings.projectName}
              candidateName={settings.candidateName}
              companyName={settings.companyName}
              startDate={record?.startDate ?? null}
              endDate={record?.endDate ?? null}
              figures={figures}
            />
          </div>
          <div className="grid gap-6 lg:grid-cols-2">
            {milestones.length > 0 && <KeyMilestones milestones={milestones} now={now} />}
            <DocumentationChecklist items={checklist} busy={toggle.isPending} onToggle={onToggle} />
          </div>
          {figures.hasPhases && <MethodologyProgress figures={figures} />}
          <VarianceAnalysis figures={figures} />
          <Interpretation text={figures.interpretation} />
        </>
      )}
    </div>
  );
}
