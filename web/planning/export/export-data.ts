// What every planning export starts from: the lists the Gantt page has read, as stored.

import type {
  Milestone,
  ProjectSettings,
  RecurrenceException,
  Section,
  SickDay,
  Task,
  TaskDependency,
} from "../../records";
import { toDateKey } from "../date-keys";

export interface PlanningExportData {
  tasks: Task[];
  sections: Section[];
  dependencies: TaskDependency[];
  milestones: Milestone[];
  settings: ProjectSettings | null;
  recurrenceExceptions: RecurrenceException[];
  sickDays: SickDay[];
}

/** "TPI_Gantt_" + today's date: the print job's title and the base of every file name. */
export function exportBaseName(today: Date = new Date()): string {
  return `TPI_Gantt_${toDateKey(today)}`;
}

export function exportFileName(extension: "png" | "svg" | "mmd" | "json" | "xlsx", today: Date = new Date()): string {
  return `${exportBaseName(today)}.${extension}`;
}
