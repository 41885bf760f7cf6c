import { describe, expect, it } from 'vitest';
import { makeTask } from '../testing/fake-service';
import { readPlanningJson } from './json-reader';

/** A planning file as the JSON export writes it. */
function planningFile(over: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    exportedAt: '2026-03-20T10:00:00.000Z',
    version: '1.2',
    projectSettings: null,
    sections: [
      { id: 10, name: 'Analyse', phase: 'initialisation', order: 0 },
      { id: 11, name: 'Libre', phase: 'pas-une-phase', order: 1 },
    ],
    tasks: [
      makeTask({ id: 1, sectionId: 10, title: 'Lire', progress: 100, status: 'done', priority: 'high', order: 0 }),
      makeTask({
        id: 2, sectionId: 11, title: 'Point quotidien', isRecurring: true, recurrenceRule: 'daily',
        startDate: '2026-03-16', endDate: '2026-03-20', startTime: '08:00', estimatedMinutes: 15, assignee: 'Léa', order: 0,
      }),
      { ...makeTask({ id: 3, title: 'Sans section', isMilestone: true }), sectionId: null, description: 'Note', milestoneId: '7' },
    ],
    milestones: [{ id: 7, name: 'Rendu', date: '2026-03-27', description: null, color: '#10b981' }],
    dependencies: [{ id: 1, taskId: 3, dependsOnTaskId: 1 }],
    recurrenceExceptions: [
      { id: 1, taskId: 2, date: '2026-03-18', type: 'skip', title: null, startTime: null, estimatedMinutes: null, status: null, progress: null },
      { id: 2, taskId: 2, date: '2026-03-19', type: 'override', title: 'Long', startTime: '09:30', estimatedMinutes: 45, status: 'done', progress: 100 },
    ],
    sickDays: [{ id: 1, date: '2026-03-17' }],
    ...over,
  };
}

function read(file: unknown): ReturnType<typeof readPlanningJson> {
  return readPlanningJson(JSON.stringify(file));
}

describe('readPlanningJson: a file written by the export', () => {
  it('keeps every list, the links as positions and the tasks without section', () => {
    const preview = read(planningFile());
    expect(preview.warnings).toEqual([]);
    expect(preview.sections).toEqual([
      { csvId: '10', name: 'Analyse', phase: 'initialisation', order: 0 },
      { csvId: '11', name: 'Libre', phase: null, order: 1 },
    ]);
    expect(preview.tasks).toEqual([
      {
        csvSectionId: '10', title: 'Lire', startDate: '2026-03-16', endDate: '2026-03-16', isMilestone: false,
        progress: 100, assignee: null, status: 'done', estimatedMinutes: 60, order: 0, startTime: null,
        priority: 'high', isRecurring: false, recurrenceRule: null, description: null, milestoneIndex: null,
      },
      {
        csvSectionId: '11', title: 'Point quotidien', startDate: '2026-03-16', endDate: '2026-03-20', isMilestone: false,
        progress: 0, assignee: 'Léa', status: 'todo', estimatedMinutes: 15, order: 0, startTime: '08:00',
        priority: 'medium', isRecurring: true, recurrenceRule: 'daily', description: null, milestoneIndex: null,
      },
      {
        csvSectionId: null, title: 'Sans section', startDate: '2026-03-16', endDate: '2026-03-16', isMilestone: true,
        progress: 0, assignee: null, status: 'todo', estimatedMinutes: 60, order: 0, startTime: null,
        priority: 'medium', isRecurring: false, recurrenceRule: null, description: 'Note', milestoneIndex: 0,
      },
    ]);
    expect(preview.milestones).toEqual([{ name: 'Rendu', date: '2026-03-27', description: null, color: '#10b981' }]);
    expect(preview.dependencies).toEqual([{ taskIndex: 2, dependsOnTaskIndex: 0 }]);
    expect(preview.recurrenceExceptions).toEqual([
      { taskIndex: 1, date: '2026-03-18', type: 'skip', title: null, startTime: null, estimatedMinutes: null, status: null, progress: null },
      { taskIndex: 1, date: '2026-03-19', type: 'override', title: 'Long', startTime: '09:30', estimatedMinutes: 45, status: 'done', progress: 100 },
    ]);
  });

  it('compares ids as text and reads a byte-order mark', () => {
    const file = planningFile({
      sections: [{ id: '10', name: 'Analyse', phase: null }],
      tasks: [makeTask({ id: 1, sectionId: 10 }), { ...makeTask({ id: 2 }), id: '2', sectionId: '10' }],
      dependencies: [{ taskId: '2', dependsOnTaskId: 1 }],
      recurrenceExceptions: [],
    });
    const preview = readPlanningJson('\uFEFF' + JSON.stringify(file));
    expect(preview.warnings).toEqual([]);
    expect(preview.tasks.map((t) => t.csvSectionId)).toEqual(['10', '10']);
    expect(preview.dependencies).toEqual([{ taskIndex: 1, dependsOnTaskIndex: 0 }]);
    // A section without `order` takes its position in the file.
    expect(preview.sections[0]?.order).toBe(0);
  });

  it('imports the sections alone when `tasks` is empty', () => {
    const preview = read(planningFile({ tasks: [], dependencies: [], recurrenceExceptions: [] }));
    expect(preview.sections).toHaveLength(2);
    expect(preview.tasks).toEqual([]);
    expect(preview.warnings).toEqual([]);
  });

  it('fills in what a sparse file leaves out', () => {
    const preview = read({
      sections: [{ id: 1, name: 'S' }, { id: 2, name: 'T' }],
      tasks: [
        { id: 5, sectionId: 1, title: 'A', startDate: '2026-01-05', endDate: '2026-01-06', progress: 150, status: 'perdu', priority: 'urgent' },
        { id: 6, sectionId: 2, title: 'B', startDate: '2026-01-05', endDate: '2026-01-05', progress: 30 },
        { id: 7, sectionId: 2, title: 'C', startDate: '2026-01-05', endDate: '2026-01-05', progress: -10, milestoneId: '99' },
      ],
      milestones: [{ name: 'M', date: '2026-02-01' }],
    });
    expect(preview.sections.map((s) => [s.phase, s.order])).toEqual([[null, 0], [null, 1]]);
    expect(preview.tasks[0]).toEqual({
      csvSectionId: '1', title: 'A', startDate: '2026-01-05', endDate: '2026-01-06', isMilestone: false, progress: 100,
      assignee: null, status: 'done', estimatedMinutes: 0, order: 0, startTime: null, isRecurring: false,
      recurrenceRule: null, description: null, milestoneIndex: null,
    });
    // No priority of the four: the member is left out and the service applies its default.
    expect(preview.tasks[0]).not.toHaveProperty('priority');
    expect(preview.tasks[1]).toMatchObject({ status: 'in_progress', progress: 30 });
    expect(preview.tasks[2]).toMatchObject({ status: 'todo', progress: 0, milestoneIndex: null });
    expect(preview.milestones).toEqual([{ name: 'M', date: '2026-02-01', description: null, color: '#f59e0b' }]);
    expect(preview.dependencies).toEqual([]);
    expect(preview.recurrenceExceptions).toEqual([]);
  });
});

describe('readPlanningJson: files it cannot use', () => {
  it.each([
    ['text that is not JSON', '{"sections": [', "Le fichier n'est pas du JSON valide."],
    ['an empty text', '', "Le fichier n'est pas du JSON valide."],
    ['a list', '[]', 'Aucune section trouvée dans le fichier JSON.'],
    ['null', 'null', 'Aucune section trouvée dans le fichier JSON.'],
    ['no sections', '{"tasks": []}', 'Aucune section trouvée dans le fichier JSON.'],
    ['sections that are no list', '{"sections": {"id": 1}, "tasks": []}', 'Aucune section trouvée dans le fichier JSON.'],
    ['an empty section list', '{"sections": [], "tasks": []}', 'Aucune section trouvée dans le fichier JSON.'],
    ['no tasks', '{"sections": [{"id": 1, "name": "S"}]}', 'Aucune tâche trouvée dans le fichier JSON.'],
    ['tasks that are no list', '{"sections": [{"id": 1, "name": "S"}], "tasks": "x"}', 'Aucune tâche trouvée dans le fichier JSON.'],
  ])('refuses %s', (_name, text, message) => {
    expect(() => readPlanningJson(text)).toThrow(message);
  });
});

describe('readPlanningJson: records it drops with a warning', () => {
  it('drops a task of an unknown section and the links that named it', () => {
    const file = planningFile({
      tasks: [
        makeTask({ id: 1, sectionId: 10, title: 'Gardée' }),
        makeTask({ id: 2, sectionId: 99, title: 'Perdue' }),
        makeTask({ id: 3, sectionId: 11, title: 'Après' }),
      ],
      dependencies: [
        { id: 1, taskId: 3, dependsOnTaskId: 1 },
        { id: 2, taskId: 2, dependsOnTaskId: 1 },
        { id: 3, taskId: 3, dependsOnTaskId: 42 },
      ],
      recurrenceExceptions: [],
    });
    const preview = read(file);
    expect(preview.tasks.map((t) => t.title)).toEqual(['Gardée', 'Après']);
    // Positions refer to the kept list.
    expect(preview.dependencies).toEqual([{ taskIndex: 1, dependsOnTaskIndex: 0 }]);
    expect(preview.warnings).toEqual([
      'Tâche "Perdue": sectionId 99 introuvable',
      'Dépendance ignorée: tâche 2 → 1 (ID introuvable)',
      'Dépendance ignorée: tâche 3 → 42 (ID introuvable)',
    ]);
  });

  const exception = { taskId: 2, date: '2026-03-18', type: 'override' };
  it.each([
    [{ ...exception, taskId: 9 }, 'Exception récurrence ignorée: tâche 9 date 2026-03-18 (ID introuvable)'],
    [{ ...exception, type: 'move' }, 'Exception récurrence ignorée: type "move" invalide pour tâche 2 date 2026-03-18'],
    [{ ...exception, type: undefined }, 'Exception récurrence ignorée: type "undefined" invalide pour tâche 2 date 2026-03-18'],
    [{ ...exception, date: '18.03.2026' }, 'Exception récurrence ignorée: date "18.03.2026" invalide pour tâche 2'],
    [{ ...exception, date: '2026-02-30' }, 'Exception récurrence ignorée: date "2026-02-30" invalide pour tâche 2'],
    [{ ...exception, startTime: '7:30' }, 'Exception récurrence ignorée: startTime "7:30" invalide pour tâche 2 date 2026-03-18'],
    [{ ...exception, startTime: '24:00' }, 'Exception récurrence ignorée: startTime "24:00" invalide pour tâche 2 date 2026-03-18'],
    [{ ...exception, estimatedMinutes: 30.5 }, 'Exception récurrence ignorée: estimatedMinutes "30.5" invalide pour tâche 2 date 2026-03-18'],
    [{ ...exception, estimatedMinutes: -1 }, 'Exception récurrence ignorée: estimatedMinutes "-1" invalide pour tâche 2 date 2026-03-18'],
    [{ ...exception, estimatedMinutes: '30' }, 'Exception récurrence ignorée: estimatedMinutes "30" invalide pour tâche 2 date 2026-03-18'],
    // The first failed check decides: an unknown type is reported before a bad date.
    [{ ...exception, type: 'x', date: 'demain' }, 'Exception récurrence ignorée: type "x" invalide pour tâche 2 date demain'],
  ])('drops %j', (bad, warning) => {
    const preview = read(planningFile({ recurrenceExceptions: [bad, { ...exception, date: '2026-03-19' }] }));
    expect(preview.warnings).toEqual([warning]);
    expect(preview.recurrenceExceptions?.map((e) => e.date)).toEqual(['2026-03-19']);
  });

  it('keeps an exception with optional members at their edges', () => {
    const preview = read(
      planningFile({
        recurrenceExceptions: [{ ...exception, startTime: '00:00', estimatedMinutes: 0, status: 'stopped', progress: 101 }],
      }),
    );
    expect(preview.warnings).toEqual([]);
    expect(preview.recurrenceExceptions).toEqual([
      { taskIndex: 1, date: '2026-03-18', type: 'override', title: null, startTime: '00:00', estimatedMinutes: 0, status: null, progress: null },
    ]);
  });
});
