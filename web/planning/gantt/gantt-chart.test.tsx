import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useState } from 'react';
import type { Milestone, ProjectSettings, Section, SickDay, Task } from '../../records';
import { buildProjectSettingsView } from '../use-tasks-manager';
import { makeTask } from '../testing/fake-service';
import { EMPTY_FILTERS } from './filters';
import { GanttChart } from './gantt-chart';
import type { GanttTask } from './layout';
import { useGanttModel, type GanttData } from './use-gantt-model';

const settings = {
  projectName: 'Projet',
  candidateName: 'Léa',
  companyName: 'SA',
  startDate: '2026-03-16',
  endDate: '2026-03-27',
  excludedDays: [0, 6],
  methodology: 'hermes',
  workingHours: null,
} as unknown as ProjectSettings;

const sections: Section[] = [{ id: 1, name: 'Analyse', phase: 'initialisation', order: 0 }];

function task(overrides: Partial<Task>): Task {
  return makeTask({ id: 1, title: 'Tâche', startTime: '08:00', ...overrides });
}

function Harness({ data, onSelect = () => {} }: { data: Omit<GanttData, 'settings' | 'sections' | 'exceptions' | 'dependencies'>; onSelect?: (task: GanttTask) => void }) {
  const [frame, setFrame] = useState<HTMLDivElement | null>(null);
  const view = buildProjectSettingsView(settings, { isLoading: false, isError: false });
  const [full] = useState<GanttData>(() => ({ ...data, sections, exceptions: [], dependencies: [], settings: view }));
  const [options] = useState(() => ({
    zoom: 'day' as const,
    zoomFactor: 1,
    showNonWorkingHours: false,
    filters: EMPTY_FILTERS,
    collapsedSections: new Set<number>(),
    sidebarCollapsed: false,
  }));
  // jsdom has no layout: the chart is drawn as if its frame were 1400 × 800.
  const model = useGanttModel(full, options, { width: 1400, height: 800 });
  return (
    <GanttChart
      model={model}
      frame={frame}
      frameRef={setFrame}
      viewport={{ width: 1400, height: 800 }}
      zoom="day"
      colorMode="phase"
      showNonWorkingHours={false}
      collapsedSections={options.collapsedSections}
      sidebarCollapsed={false}
      selectedTaskId={null}
      dependencies={[]}
      onToggleSection={() => {}}
      onToggleSidebar={() => {}}
      onSelectTask={onSelect}
      onZoomFactor={() => {}}
    />
  );
}

function leftOf(element: Element | null): number {
  return Number.parseFloat((element as HTMLElement).style.left);
}

afterEach(() => {
  vi.useRealTimers();
});

describe('chart overlays', () => {
  // 960 px for the 600 minutes of the default day: 1.6 px a minute.
  it('hatches a sick day, marks its header and draws milestone lines at their task start or the workday start', () => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date(2026, 4, 1, 10, 0) });
    const sickDays: SickDay[] = [{ id: 1, date: '2026-03-16' }];
    const milestones: Milestone[] = [
      { id: 4, name: 'Revue', date: '2026-03-16', description: null, color: '#16a34a' },
      { id: 5, name: 'Remise', date: '2026-03-16', description: null, color: '#dc2626' },
      { id: 6, name: 'Week-end', date: '2026-03-21', description: null, color: '#2563eb' },
    ];
    const tasks = [task({ id: 1, milestoneId: '4', startTime: '14:00', isMilestone: true, estimatedMinutes: 0 })];
    const { container } = render(<Harness data={{ tasks, sickDays, milestones }} />);

    expect(screen.getByRole('button', { name: 'Jour 2026-03-16 — marqué comme malade' })).toHaveTextContent('Maladie');
    expect(screen.getByRole('button', { name: 'Jour 2026-03-17' })).not.toHaveTextContent('Maladie');
    expect(container.querySelectorAll('[data-sick-day]')).toHaveLength(1);

    const lines = [...container.querySelectorAll('[data-milestone-line]')];
    expect(lines.map((line) => [line.textContent, leftOf(line)])).toEqual([
      ['Revue', 672],
      ['Remise', 0],
    ]);
    // May is outside the project window: no today line.
    expect(container.querySelector('[data-today-line]')).toBeNull();
  });

  it('draws the today line at the current minute and moves it every 30 seconds', () => {
    vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'], now: new Date(2026, 2, 16, 10, 0) });
    const { container } = render(<Harness data={{ tasks: [task({})], sickDays: [], milestones: [] }} />);
    expect(leftOf(container.querySelector('[data-today-line]'))).toBeCloseTo(288, 6);
    act(() => {
      vi.advanceTimersByTime(30_000);
    });
    expect(leftOf(container.querySelector('[data-today-line]'))).toBeCloseTo(288.8, 6);
    expect(container.querySelector('[data-sick-day]')).toBeNull();
    expect(container.querySelector('[data-milestone-line]')).toBeNull();
  });

  it('draws no today line before the displayed part of the day', () => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date(2026, 2, 16, 6, 30) });
    const { container } = render(<Harness data={{ tasks: [task({})], sickDays: [], milestones: [] }} />);
    expect(container.querySelector('[data-today-line]')).toBeNull();
  });

  it('opens the daily task from an occurrence and leaves the other days out of the DOM', () => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date(2026, 4, 1) });
    const onSelect = vi.fn();
    const daily = task({ id: 3, title: 'Point', isRecurring: true, recurrenceRule: 'daily', endDate: '2026-03-27' });
    const { container } = render(<Harness data={{ tasks: [daily], sickDays: [], milestones: [] }} onSelect={onSelect} />);
    // Ten occurrences exist, but only the days inside the view and its margin are drawn.
    const drawn = container.querySelectorAll('[data-bar]');
    expect(drawn.length).toBeGreaterThan(0);
    expect(drawn.length).toBeLessThan(10);
    expect(container.querySelectorAll('[data-day]').length).toBeLessThan(10);
    act(() => (drawn[0] as HTMLElement).click());
    expect(onSelect).toHaveBeenCalledWith(expect.objectContaining({ _parentTaskId: 3, _isVirtualInstance: true }));
    expect(screen.getByRole('button', { name: 'Point (quotidien)' })).toBeInTheDocument();
  });
});
