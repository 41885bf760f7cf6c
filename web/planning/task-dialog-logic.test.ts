import { describe, expect, it } from 'vitest';
import type { Section, TaskFormValues } from '../records';
import {
  awaitedTaskIds,
  awaitedTaskTitle,
  dependencyFailuresToast,
  newTaskFormValues,
  planTaskSave,
  taskFormValues,
  type SaveContext,
} from './task-dialog-logic';
import { makeTask } from './testing/fake-service';

const task = makeTask;

function form(overrides: Partial<TaskFormValues> = {}): TaskFormValues {
  return {
    title: 'Rédiger le rapport',
    sectionId: 2,
    status: 'in_progress',
    priority: 'high',
    isMilestone: false,
    isRecurring: false,
    progress: 0,
    assignee: 'Alice',
    startDate: '2026-03-16',
    endDate: '2026-03-16',
    startTime: '',
    estimatedHours: 1,
    ...overrides,
  };
}

const analysis = task({ id: 10, title: 'Analyse', status: 'done' });
const design = task({ id: 11, title: 'Maquettes', status: 'in_progress' });
const review = task({ id: 12, title: 'Relecture', status: 'blocked' });
const tasksById = new Map([analysis, design, review].map((t) => [t.id, t]));

function context(overrides: Partial<SaveContext> = {}): SaveContext {
  return { existing: null, awaitedIds: [], tasksById, workingHours: null, ...overrides };
}

function savedBody(values: TaskFormValues, ctx: SaveContext = context()) {
  const plan = planTaskSave(values, ctx);
  if (plan.kind !== 'save') throw new Error(`expected a save, got ${JSON.stringify(plan.toast)}`);
  return plan;
}

describe('form values', () => {
  it('starts a new task in the first section, today, for one hour, assigned to the candidate', () => {
    const sections: Section[] = [
      { id: 4, name: 'Analyse', phase: 'initialisation', order: 0 },
      { id: 2, name: 'Tests', phase: null, order: 1 },
    ];
    expect(newTaskFormValues(sections, 'Léa Muster', new Date(2026, 2, 9, 23, 30))).toEqual({
      title: '',
      sectionId: 4,
      status: 'todo',
      priority: 'medium',
      isMilestone: false,
      isRecurring: false,
      progress: 0,
      assignee: 'Léa Muster',
      startDate: '2026-03-09',
      endDate: '2026-03-09',
      startTime: '',
      estimatedHours: 1,
    });
    expect(newTaskFormValues([], '', new Date(2026, 2, 9)).sectionId).toBe(1);
  });

  it('loads a stored task with normalised dates, hours and empty optional fields', () => {
    const stored = task({ id: 3, startDate: '2026-03-16T00:00:00', endDate: '2026-03-18', estimatedMinutes: 90, assignee: null, startTime: null });
    expect(taskFormValues(stored)).toMatchObject({
      startDate: '2026-03-16',
      endDate: '2026-03-18',
      estimatedHours: 1.5,
      assignee: '',
      startTime: '',
      progress: 0,
      isMilestone: false,
      isRecurring: false,
    });
  });

  it('lists what a stored task waits for and names unloaded tasks by id', () => {
    const links = [
      { id: 1, taskId: 5, dependsOnTaskId: 10 },
      { id: 2, taskId: 6, dependsOnTaskId: 11 },
      { id: 3, taskId: 5, dependsOnTaskId: 99 },
    ];
    expect(awaitedTaskIds(5, links)).toEqual([10, 99]);
    expect(awaitedTaskTitle(10, tasksById)).toBe('Analyse');
    expect(awaitedTaskTitle(99, tasksById)).toBe('Tâche #99');
  });
});

describe('completion guard', () => {
  it('refuses 100 % while awaited tasks are unfinished and names them', () => {
    const plan = planTaskSave(form({ progress: 100 }), context({ awaitedIds: [10, 11, 12] }));
    expect(plan).toEqual({
      kind: 'stop',
      toast: {
        title: 'Complétion bloquée',
        description: 'Impossible de passer cette tâche à 100% car elle dépend encore de : Maquettes, Relecture.',
        variant: 'destructive',
      },
    });
  });

  it.each<[string, Partial<TaskFormValues>, Partial<SaveContext>, boolean]>([
    ['below 100 % nothing is checked', { progress: 95 }, { awaitedIds: [11] }, false],
    ['every awaited task done', { progress: 100 }, { awaitedIds: [10] }, false],
    ['a stored task already complete and done', { progress: 100 }, { existing: task({ id: 5, progress: 100, status: 'done' }), awaitedIds: [11] }, false],
    ['a stored task at 100 % but not done', { progress: 100 }, { existing: task({ id: 5, progress: 100, status: 'in_progress' }), awaitedIds: [11] }, true],
    ['a stored task done below 100 %', { progress: 100 }, { existing: task({ id: 5, progress: 80, status: 'done' }), awaitedIds: [11] }, true],
    ['an awaited task not loaded', { progress: 100 }, { awaitedIds: [99] }, false],
  ])('%s', (_name, values, ctx, blocked) => {
    expect(planTaskSave(form(values), context(ctx)).kind).toBe(blocked ? 'stop' : 'save');
  });
});

describe('overtime check', () => {
  const tenHoursFromEight = { estimatedHours: 10, startTime: '08:00' };

  it('refuses a daily task whose occurrence does not fit its day', () => {
    const plan = planTaskSave(form({ ...tenHoursFromEight, isRecurring: true, endDate: '2026-03-20' }), context());
    expect(plan).toEqual({
      kind: 'stop',
      toast: {
        title: 'Durée trop longue pour une tâche récurrente',
        description:
          "Une occurrence de 10h dépasse la capacité restante du jour (8h 30min) depuis l'heure de début choisie. Réduisez les heures, avancez l'heure de début, ou désactivez la récurrence.",
        variant: 'destructive',
      },
    });
  });

  it('saves a one-day task with overtime after a warning', () => {
    const plan = savedBody(form(tenHoursFromEight));
    expect(plan.warning).toEqual({
      title: 'Heures supplémentaires détectées',
      description:
        "Cette tâche de 10h dépasse la capacité journalière (8h 30min) de 1h 30min. L'apprenti fera des heures supplémentaires ce jour-là.",
      variant: 'warning',
    });
    expect(plan.body.estimatedMinutes).toBe(600);
  });

  it.each<[string, Partial<TaskFormValues>]>([
    ['a task over two days', { ...tenHoursFromEight, endDate: '2026-03-17' }],
    ['a task that fits its day', { estimatedHours: 8.5, startTime: '08:00' }],
    ['a milestone', { ...tenHoursFromEight, isMilestone: true }],
  ])('says nothing for %s', (_name, values) => {
    expect(savedBody(form(values)).warning).toBeNull();
  });

  it('uses the project working hours', () => {
    const hours = { morning: { start: '08:00', end: '12:00' }, afternoon: { start: '13:00', end: '17:00' }, breaks: [] };
    const plan = savedBody(form({ estimatedHours: 8.5, startTime: '08:00' }), context({ workingHours: hours }));
    expect(plan.warning?.description).toBe(
      "Cette tâche de 8h 30min dépasse la capacité journalière (8h) de 30min. L'apprenti fera des heures supplémentaires ce jour-là.",
    );
  });
});

describe('fields sent', () => {
  it('sends every field in order with conversions', () => {
    const { body } = savedBody(form({ estimatedHours: 1.1, assignee: '   ', startTime: '', progress: 40 }));
    expect(Object.keys(body)).toEqual([
      'title', 'sectionId', 'status', 'priority', 'startDate', 'endDate', 'startTime',
      'estimatedMinutes', 'isMilestone', 'isRecurring', 'recurrenceRule', 'progress', 'assignee',
    ]);
    expect(body).toMatchObject({ estimatedMinutes: 66, assignee: null, startTime: null, status: 'in_progress', recurrenceRule: null });
  });

  it('makes a milestone a single date without effort, done at 100 %', () => {
    const { body } = savedBody(form({ isMilestone: true, estimatedHours: 3, endDate: '2026-03-20', progress: 100 }));
    expect(body).toMatchObject({ isMilestone: true, estimatedMinutes: 0, startDate: '2026-03-16', endDate: '2026-03-16', status: 'done' });
  });

  it('marks a recurring task daily and keeps a chosen status done below 100 %', () => {
    const { body } = savedBody(form({ isRecurring: true, status: 'done', progress: 20, endDate: '2026-03-20' }));
    expect(body).toMatchObject({ isRecurring: true, recurrenceRule: 'daily', status: 'done', progress: 20 });
  });
});

describe('dependency failures', () => {
  it('reports the number of refused links', () => {
    expect(dependencyFailuresToast(0)).toBeNull();
    expect(dependencyFailuresToast(1)).toEqual({ title: 'Erreur', description: "1 dépendance(s) n'ont pas pu être créées.", variant: 'destructive' });
  });
});
