import { describe, expect, it } from 'vitest';
import type { Task } from '../../records';
import { defaultWorkdayBounds } from '../workday';
import { SECTION_PALETTE } from '../vocabularies';
import { barAccessibleName, barGradient, tooltipText } from './bar-text';
import type { GanttTask } from './layout';
import { periodText, snapLabel } from './page-text';

function task(overrides: Partial<GanttTask> = {}): GanttTask {
  return {
    id: 1,
    title: 'Maquette',
    sectionId: 1,
    status: 'in_progress',
    priority: 'medium',
    startDate: '2026-03-16',
    endDate: '2026-03-16',
    startTime: null,
    estimatedMinutes: 90,
    progress: 40,
    assignee: null,
    isMilestone: false,
    isRecurring: false,
    recurrenceRule: null,
    order: 0,
    phase: 'conception',
    ...overrides,
  } as GanttTask;
}

describe('bar colour', () => {
  const palette = SECTION_PALETTE[3]!;
  it.each([
    ['status mode uses the status', task({ status: 'blocked' }), 'status', 'from-red-400 to-red-500'],
    ['phase mode uses the phase', task(), 'phase', 'from-blue-400 to-blue-600'],
    ['a phase of the other methodology still has its colour', task({ phase: 'evaluer' }), 'phase', 'from-teal-400 to-teal-600'],
    ['an unknown phase falls back to the section palette', task({ phase: 'autre' }), 'phase', palette.gradient.className],
    ['no phase falls back to the section palette', task({ phase: null }), 'phase', palette.gradient.className],
    ['an unknown status falls back to the section palette', task({ status: 'archived' as Task['status'] }), 'status', palette.gradient.className],
  ] as const)('%s', (_name, t, mode, className) => {
    expect(barGradient(t, mode, palette).className).toBe(className);
  });
});

describe('accessible names', () => {
  it.each([
    [task(), 'Maquette — En cours, 40%'],
    [task({ isMilestone: true }), 'Maquette — Jalon'],
    [task({ _isSkipped: true, _isVirtualInstance: true, _parentTaskId: 1, _occurrenceDate: '2026-03-16' }), 'Maquette — occurrence passée'],
    [task({ status: 'done', progress: 100 }), 'Maquette — Terminé, 100%'],
  ])('%#: %s', (t, name) => {
    expect(barAccessibleName(t)).toBe(name);
  });
});

describe('tooltip', () => {
  const workday = defaultWorkdayBounds();
  const titles = new Map([
    [2, 'Analyse'],
    [3, 'Cahier des charges'],
  ]);
  const dependencies = [
    { id: 1, taskId: 1, dependsOnTaskId: 2 },
    { id: 2, taskId: 1, dependsOnTaskId: 3 },
    { id: 3, taskId: 9, dependsOnTaskId: 1 },
  ];

  it('gives the date, the start and end times across the break, the duration and the awaited tasks', () => {
    const text = tooltipText(task({ startTime: '11:00', assignee: 'Léa' }), workday, dependencies, titles);
    expect(text).toMatchObject({
      title: 'Maquette',
      dates: 'lun. 16 mars · 11:00 - 13:00',
      duration: 'Durée : 1h 30min',
      progress: 40,
      statusLabel: 'En cours',
      statusAccent: '#f97316',
      assignee: 'Assigné : Léa',
      dependsOn: 'Dépend de : Analyse, Cahier des charges',
    });
  });

  it.each([
    ['dates that differ and no start time', task({ endDate: '2026-03-18' }), 'lun. 16 mars — mer. 18 mars'],
    ['an end held at the workday end', task({ startTime: '16:00', estimatedMinutes: 240 }), 'lun. 16 mars · 16:00 - 17:00'],
    ['a start time that does not read', task({ startTime: '7h' }), 'lun. 16 mars · 7h - ??'],
  ])('%s', (_name, t, dates) => {
    expect(tooltipText(t, workday, [], titles).dates).toBe(dates);
  });

  it("never lists for an occurrence the links of a task whose id equals the occurrence's", () => {
    const occurrence = { ...task({ id: 1 }), _isVirtualInstance: true as const, _parentTaskId: 7, _occurrenceDate: '2026-03-16' };
    expect(tooltipText(occurrence, workday, dependencies, titles).dependsOn).toBeNull();
  });

  it('reads "Jalon ponctuel" for a milestone and leaves out the empty lines', () => {
    const text = tooltipText(task({ isMilestone: true, status: 'cancelled' as Task['status'] }), workday, [], titles);
    expect(text.duration).toBe('Jalon ponctuel');
    expect(text.statusAccent).toBe('#94a3b8');
    expect(text.assignee).toBeNull();
    expect(text.dependsOn).toBeNull();
  });
});

describe('toolbar texts', () => {
  it.each([
    ['2026-03-02', '2026-05-29', 60, '2 mars — 29 mai 2026\u00a0·\u00a060 jours ouvrés'],
    [null, '2026-05-29', 0, 'Dates non configurées\u00a0·\u00a00 jours ouvrés'],
  ])('period %s to %s', (start, end, count, text) => {
    expect(periodText(start, end, count)).toBe(text);
  });

  it.each([
    [0, 'Snap : Libre'],
    [15, 'Snap : 15 min'],
    [60, 'Snap : 60 min'],
  ] as const)('snap %d', (step, label) => {
    expect(snapLabel(step)).toBe(label);
  });
});
