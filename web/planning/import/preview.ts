/**
 * What the planning readers make of a file: a neutral structure that the import dialog shows
 * and turns into one import request. Sections are keyed by the file's own ids (`csvId`);
 * dependencies and exceptions point at tasks by their position in `tasks`.
 */
import type {
  GanttImportDependency,
  GanttImportMilestone,
  GanttImportRecurrenceException,
  TaskPriority,
  TaskStatus,
} from '../../records';

export interface PreviewSection {
  /** Key of the section within the file: its outline number or its id, as text. */
  csvId: string;
  name: string;
  /** One of the eleven phase keys, or null. */
  phase: string | null;
  order: number;
}

export interface PreviewTask {
  /** `csvId` of its section; null for a task kept without section (JSON files). */
  csvSectionId: string | null;
  title: string;
  startDate: string;
  endDate: string;
  isMilestone: boolean;
  progress: number;
  assignee: string | null;
  status: TaskStatus;
  estimatedMinutes: number;
  order: number;
  // Only a JSON planning file carries the members below.
  startTime?: string | null;
  /** Left out when the file's value is none of the four. */
  priority?: TaskPriority;
  isRecurring?: boolean;
  recurrenceRule?: string | null;
  description?: string | null;
  /** Position of the task's milestone in `milestones`, or null. */
  milestoneIndex?: number | null;
}

// The JSON-only lists travel to the service as they are read.
export type PreviewMilestone = GanttImportMilestone;
export type PreviewDependency = GanttImportDependency;
export type PreviewRecurrenceException = GanttImportRecurrenceException;

export interface ImportPreview {
  sections: PreviewSection[];
  tasks: PreviewTask[];
  warnings: string[];
  // Only a JSON planning file carries these lists.
  milestones?: PreviewMilestone[];
  dependencies?: PreviewDependency[];
  recurrenceExceptions?: PreviewRecurrenceException[];
}

/** Status a task takes from its progress when the file gives none. */
export function statusFromProgress(progress: number): TaskStatus {
  if (progress >= 100) return 'done';
  if (progress > 0) return 'in_progress';
  return 'todo';
}
