import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useState } from 'react';
import type { ProjectSettings, Section, Task } from '../../records';
import { makeTask } from '../testing/fake-service';
import { buildProjectSettingsView } from '../use-tasks-manager';
import type { BarDecorations } from './chart-bars';
import { EMPTY_FILTERS } from './filters';
import { GanttChart } from './gantt-chart';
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
const sections: Section[] = [{ id: 1, name: 'Analyse', phase: null, order: 0 }];

function Harness({ tasks, decorations, zoom = 'day' }: { tasks: Task[]; decorations: BarDecorations; zoom?: 'day' | 'week' }) {
  const [frame, setFrame] = useState<HTMLDivElement | null>(null);
  const view = buildProjectSettingsView(settings, { isLoading: false, isError: false });
  const [data] = useState<GanttData>(() => ({ tasks, sections, exceptions: [], sickDays: [], milestones: [], dependencies: [], settings: view }));
  const [options] = useState(() => ({ zoom, zoomFactor: 1, showNonWorkingHours: false, filters: EMPTY_FILTERS, collapsedSections: new Set<number>(), sidebarCollapsed: false }));
  const model = useGanttModel(data, options, { width: 1400, height: 800 });
  return (
    <GanttChart
      model={model}
      frame={frame}
      frameRef={setFrame}
      viewport={{ width: 1400, height: 800 }}
      zoom={zoom}
      colorMode="phase"
      showNonWorkingHours={false}
      collapsedSections={options.collapsedSections}
      sidebarCollapsed={false}
      selectedTaskId={null}
      dependencies={[]}
      onToggleSection={() => {}}
      onToggleSidebar={() => {}}
      onSelectTask={() => {}}
      onZoomFactor={() => {}}
      barDecorations={decorations}
    />
  );
}

describe('bars with links and the critical path', () => {
  // The daily task 1's occurrence on the second working day has id 100001, like the stored task 100001.
  const tasks = [
    makeTask({ id: 1, title: 'Point', isRecurring: true, recurrenceRule: 'daily', startDate: '2026-03-16', endDate: '2026-03-17', startTime: '08:00' }),
    makeTask({ id: 100_001, title: 'Revue', startDate: '2026-03-17', endDate: '2026-03-17', startTime: '08:00', order: 1 }),
  ];

  it('rings and offers a knob on the task only, never on the occurrence that shares its id', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { container } = render(
      <Harness tasks={tasks} zoom="week" decorations={{ criticalIds: new Set([100_001]), onLinkStart: () => {}, onOccurrenceMenu: () => {} }} />,
    );
    const sameId = [...container.querySelectorAll('[data-bar="100001"]')];
    expect(sameId.map((bar) => bar.getAttribute('aria-label'))).toEqual(['Point — À faire, 0%', 'Revue — À faire, 0%']);
    expect([...container.querySelectorAll('[data-critical]')].map((bar) => bar.getAttribute('aria-label'))).toEqual(['Revue — À faire, 0%']);
    // Week zoom: no knob at all; links are drawn in day zoom.
    expect(container.querySelectorAll('[data-link-knob]')).toHaveLength(0);
    expect(errors.mock.calls.filter((call) => String(call[0]).includes('same key'))).toEqual([]);
    errors.mockRestore();
  });

  it('gives task bars a knob in day zoom, and occurrences none', () => {
    const { container } = render(<Harness tasks={tasks} decorations={{ onLinkStart: () => {}, onOccurrenceMenu: () => {} }} />);
    const knobs = [...container.querySelectorAll('[data-link-knob]')].map((knob) => knob.closest('[data-bar]')!.getAttribute('aria-label'));
    expect(knobs).toEqual(['Revue — À faire, 0%']);
    expect(container.querySelector('[data-link-knob]')!.getAttribute('title')).toBe('Glisser pour créer une dépendance');
    // Both occurrences are drawn, without a knob.
    expect(container.querySelectorAll('[data-bar="100000"], [data-bar="100001"]')).toHaveLength(3);
  });

  it('opens the menu of an occurrence from the keyboard at its centre, once', () => {
    const onOccurrenceMenu = vi.fn();
    const { container } = render(<Harness tasks={tasks} zoom="week" decorations={{ onOccurrenceMenu }} />);
    const occurrence = [...container.querySelectorAll<HTMLElement>('[data-bar="100000"]')][0]!;
    occurrence.focus();
    occurrence.dispatchEvent(new KeyboardEvent('keydown', { key: 'F10', shiftKey: true, bubbles: true }));
    occurrence.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 0 }));
    expect(onOccurrenceMenu).toHaveBeenCalledTimes(1);
    expect(onOccurrenceMenu.mock.calls[0]![0].task._parentTaskId).toBe(1);
    // A task bar has no occurrence menu.
    const task = container.querySelector<HTMLElement>('[aria-label="Revue — À faire, 0%"]')!;
    task.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2, clientX: 5, clientY: 6 }));
    expect(onOccurrenceMenu).toHaveBeenCalledTimes(1);
  });
});
