/** Texts of the import dialog that are built from counts. */
import type { GanttImportResult } from '../../records';
import type { ImportPreview } from './preview';

/** "3 section(s) · 12 tâche(s) · 2 jalon(s)", then explicit milestones and dependencies when the file has some. */
export function previewSummary(preview: ImportPreview): string {
  const milestoneTasks = preview.tasks.filter((task) => task.isMilestone).length;
  const parts = [
    `${preview.sections.length} section(s)`,
    `${preview.tasks.length - milestoneTasks} tâche(s)`,
    `${milestoneTasks} jalon(s)`,
  ];
  if (preview.milestones?.length) parts.push(`${preview.milestones.length} jalon(s) explicite(s)`);
  if (preview.dependencies?.length) parts.push(`${preview.dependencies.length} dépendance(s)`);
  return parts.join(' · ');
}

/** Body of the "Import réussi" toast. */
export function importSuccessText(result: GanttImportResult): string {
  let text = `${result.sectionsCreated} section(s) et ${result.tasksCreated} tâche(s) importées`;
  if ((result.milestonesCreated ?? 0) > 0) text += `, ${result.milestonesCreated} jalon(s)`;
  if ((result.dependenciesCreated ?? 0) > 0) text += `, ${result.dependenciesCreated} dépendance(s)`;
  return `${text}.`;
}

/** "2026-03-02", or "2026-03-02 → 2026-03-06" when the task spans several days. */
export function dateRangeText(startDate: string, endDate: string): string {
  return startDate === endDate ? startDate : `${startDate} → ${endDate}`;
}
