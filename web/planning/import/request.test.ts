import { describe, expect, it } from 'vitest';
import { readGanttProjectCsv } from './csv-reader';
import type { ImportPreview, PreviewTask } from './preview';
import { buildImportRequest, sentTaskCount } from './request';

function task(csvSectionId: string | null, title: string, extra: Partial<PreviewTask> = {}): PreviewTask {
  return {
    csvSectionId, title, startDate: '2026-03-16', endDate: '2026-03-16', isMilestone: false, progress: 0,
    assignee: null, status: 'todo', estimatedMinutes: 60, order: 0, ...extra,
  };
}

describe('buildImportRequest', () => {
  it('sends a CSV preview without the members a CSV file does not have', () => {
    const preview = readGanttProjectCsv(
      'ID,Nom,Numéro hiérarchique,Date de début,Date de fin,Durée,Avancée\n' +
        '1,Conception,1,,,,\n2,Maquette,1.1,03.03.25,04.03.25,2,50\n3,Perdue,7.1,03.03.25,03.03.25,1,0\n',
    );
    const body = buildImportRequest(preview, 'merge');
    expect(body).toEqual({
      mode: 'merge',
      sections: [{ name: 'Conception', phase: 'conception', order: 0 }],
      tasks: [
        {
          sectionIndex: 0, title: 'Maquette', startDate: '2025-03-03', endDate: '2025-03-04', isMilestone: false,
          progress: 50, assignee: null, status: 'in_progress', estimatedMinutes: 960, order: 0,
        },
      ],
    });
    // The serialised body has no JSON-only member at all.
    expect(Object.keys(JSON.parse(JSON.stringify(body)))).toEqual(['mode', 'sections', 'tasks']);
    expect(sentTaskCount(preview)).toBe(1);
  });

  it('renumbers links when a task without a known section is left out', () => {
    const preview: ImportPreview = {
      sections: [{ csvId: 'a', name: 'A', phase: null, order: 0 }, { csvId: 'b', name: 'B', phase: 'conception', order: 1 }],
      tasks: [
        task('b', 'Un', { priority: 'high', startTime: '08:00', isRecurring: true, recurrenceRule: 'daily', milestoneIndex: 0 }),
        task('zz', 'Hors fichier'),
        task(null, 'Sans section'),
        task('a', 'Trois'),
      ],
      warnings: [],
      milestones: [{ name: 'M', date: '2026-03-20', description: null, color: '#f59e0b' }],
      dependencies: [
        { taskIndex: 3, dependsOnTaskIndex: 0 },
        { taskIndex: 1, dependsOnTaskIndex: 0 },
        { taskIndex: 2, dependsOnTaskIndex: 3 },
      ],
      recurrenceExceptions: [
        { taskIndex: 0, date: '2026-03-17', type: 'skip', title: null, startTime: null, estimatedMinutes: null, status: null, progress: null },
        { taskIndex: 1, date: '2026-03-17', type: 'skip', title: null, startTime: null, estimatedMinutes: null, status: null, progress: null },
      ],
    };
    const body = buildImportRequest(preview, 'replace');
    expect(body.tasks.map((t) => [t.title, t.sectionIndex])).toEqual([
      ['Un', 1],
      ['Sans section', null],
      ['Trois', 0],
    ]);
    expect(body.tasks[0]).toMatchObject({ priority: 'high', startTime: '08:00', isRecurring: true, recurrenceRule: 'daily', milestoneIndex: 0 });
    expect(body.tasks[0]).not.toHaveProperty('csvSectionId');
    expect(body.dependencies).toEqual([
      { taskIndex: 2, dependsOnTaskIndex: 0 },
      { taskIndex: 1, dependsOnTaskIndex: 2 },
    ]);
    expect(body.recurrenceExceptions?.map((e) => e.taskIndex)).toEqual([0]);
    expect(body.milestones).toBe(preview.milestones);
    expect(sentTaskCount(preview)).toBe(3);
  });
});
