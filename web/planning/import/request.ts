/** Turns a preview into the one import request the service carries out. */
import type { GanttImportBody, GanttImportMode, GanttImportTask } from '../../records';
import type { ImportPreview, PreviewTask } from './preview';

/**
 * Position of each task's section in the preview's sections: a number, null for a task kept
 * without section, or undefined when its section is not in the file (such a task is not sent).
 */
function sectionIndexOf(preview: ImportPreview): (task: PreviewTask) => number | null | undefined {
  const indexByKey = new Map<string, number>();
  preview.sections.forEach((section, index) => {
    if (!indexByKey.has(section.csvId)) indexByKey.set(section.csvId, index);
  });
  return (task) => (task.csvSectionId === null ? null : indexByKey.get(task.csvSectionId));
}

/** The tasks of the preview that the request carries. */
export function sentTaskCount(preview: ImportPreview): number {
  const sectionIndex = sectionIndexOf(preview);
  return preview.tasks.filter((task) => sectionIndex(task) !== undefined).length;
}

export function buildImportRequest(preview: ImportPreview, mode: GanttImportMode): GanttImportBody {
  const sectionIndex = sectionIndexOf(preview);
  const tasks: GanttImportTask[] = [];
  // Tasks left out shift the positions that dependencies and exceptions refer to.
  const sentIndex = new Map<number, number>();

  preview.tasks.forEach((task, previewIndex) => {
    const index = sectionIndex(task);
    if (index === undefined) return;
    const { csvSectionId: _section, ...fields } = task;
    sentIndex.set(previewIndex, tasks.length);
    tasks.push({ sectionIndex: index, ...fields });
  });

  const body: GanttImportBody = {
    mode,
    sections: preview.sections.map(({ name, phase, order }) => ({ name, phase, order })),
    tasks,
  };
  if (preview.milestones) body.milestones = preview.milestones;
  if (preview.dependencies) {
    body.dependencies = preview.dependencies.flatMap((dependency) => {
      const taskIndex = sentIndex.get(dependency.taskIndex);
      const dependsOnTaskIndex = sentIndex.get(dependency.dependsOnTaskIndex);
      return taskIndex === undefined || dependsOnTaskIndex === undefined ? [] : [{ taskIndex, dependsOnTaskIndex }];
    });
  }
  if (preview.recurrenceExceptions) {
    body.recurrenceExceptions = preview.recurrenceExceptions.flatMap((exception) => {
      const taskIndex = sentIndex.get(exception.taskIndex);
      return taskIndex === undefined ? [] : [{ ...exception, taskIndex }];
    });
  }
  return body;
}
