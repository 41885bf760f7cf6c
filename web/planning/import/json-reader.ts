/**
 * Reader of the planning file this application writes (its JSON export). Records point at each
 * other by their `id`s within the file; ids are compared as text, so 3 and "3" name the same
 * record. A file it cannot use at all fails with a French message; single records it cannot
 * use become warnings.
 */
import {
  HERMES_PHASES,
  IPERKA_PHASES,
  TASK_PRIORITIES,
  TASK_STATUSES,
  type TaskPriority,
  type TaskStatus,
} from '../../records';
import { parseClock } from '../clock';
import { parseDateKey } from '../date-keys';
import {
  statusFromProgress,
  type ImportPreview,
  type PreviewDependency,
  type PreviewMilestone,
  type PreviewRecurrenceException,
  type PreviewSection,
  type PreviewTask,
} from './preview';

export class PlanningFileError extends Error {
  override name = 'PlanningFileError';
}

const PHASE_KEYS = new Set([...HERMES_PHASES, ...IPERKA_PHASES].map((phase) => phase.key));
const DEFAULT_MILESTONE_COLOR = '#f59e0b';

type Json = Record<string, unknown>;

function isObject(value: unknown): value is Json {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function records(value: unknown): Json[] {
  return Array.isArray(value) ? value.filter(isObject) : [];
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function isStatus(value: unknown): value is TaskStatus {
  return (TASK_STATUSES as readonly unknown[]).includes(value);
}

function isPriority(value: unknown): value is TaskPriority {
  return (TASK_PRIORITIES as readonly unknown[]).includes(value);
}

/** How a file value appears in a warning: texts as they are, anything else as JSON. */
function shown(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined) return 'undefined';
  return JSON.stringify(value);
}

function idKey(value: unknown): string {
  return shown(value);
}

const DATE_KEY = /^\d{4}-\d{2}-\d{2}$/;
const CLOCK = /^\d{2}:\d{2}$/;

function readSections(list: Json[]): PreviewSection[] {
  return list.map((section, position) => {
    const phase = section.phase;
    return {
      csvId: idKey(section.id),
      name: typeof section.name === 'string' ? section.name : '',
      phase: typeof phase === 'string' && PHASE_KEYS.has(phase) ? phase : null,
      order: numberOr(section.order, position),
    };
  });
}

function readMilestones(list: Json[]): PreviewMilestone[] {
  return list.map((milestone) => ({
    name: typeof milestone.name === 'string' ? milestone.name : '',
    date: typeof milestone.date === 'string' ? milestone.date : '',
    description: textOrNull(milestone.description),
    color: typeof milestone.color === 'string' ? milestone.color : DEFAULT_MILESTONE_COLOR,
  }));
}

export function readPlanningJson(text: string): ImportPreview {
  let file: unknown;
  try {
    file = JSON.parse(text.replace(/^\uFEFF/, ''));
  } catch {
    throw new PlanningFileError("Le fichier n'est pas du JSON valide.");
  }
  const root = isObject(file) ? file : {};
  if (!Array.isArray(root.sections) || root.sections.length === 0) {
    throw new PlanningFileError('Aucune section trouvée dans le fichier JSON.');
  }
  if (!Array.isArray(root.tasks)) {
    throw new PlanningFileError('Aucune tâche trouvée dans le fichier JSON.');
  }

  const warnings: string[] = [];
  const sections = readSections(records(root.sections));
  const sectionKeys = new Set(sections.map((section) => section.csvId));

  const milestoneList = records(root.milestones);
  const milestones = readMilestones(milestoneList);
  const milestoneIndexById = new Map<string, number>();
  milestoneList.forEach((milestone, index) => {
    const key = idKey(milestone.id);
    if (!milestoneIndexById.has(key)) milestoneIndexById.set(key, index);
  });

  const tasks: PreviewTask[] = [];
  const taskIndexById = new Map<string, number>();
  for (const task of records(root.tasks)) {
    const sectionId = task.sectionId;
    // A task without section stays without section ("Non assigné").
    const hasSection = sectionId !== null && sectionId !== undefined;
    if (hasSection && !sectionKeys.has(idKey(sectionId))) {
      warnings.push(`Tâche "${shown(task.title)}": sectionId ${shown(sectionId)} introuvable`);
      continue;
    }
    const progress = Math.min(100, Math.max(0, numberOr(task.progress, 0)));
    const milestoneId = task.milestoneId;
    const read: PreviewTask = {
      csvSectionId: hasSection ? idKey(sectionId) : null,
      title: task.title as string,
      startDate: task.startDate as string,
      endDate: task.endDate as string,
      isMilestone: task.isMilestone === true,
      progress,
      assignee: textOrNull(task.assignee),
      status: isStatus(task.status) ? task.status : statusFromProgress(progress),
      estimatedMinutes: numberOr(task.estimatedMinutes, 0),
      order: numberOr(task.order, 0),
      startTime: textOrNull(task.startTime),
      isRecurring: task.isRecurring === true,
      recurrenceRule: textOrNull(task.recurrenceRule),
      description: textOrNull(task.description),
      milestoneIndex:
        milestoneId === null || milestoneId === undefined ? null : (milestoneIndexById.get(idKey(milestoneId)) ?? null),
    };
    if (isPriority(task.priority)) read.priority = task.priority;
    const key = idKey(task.id);
    if (!taskIndexById.has(key)) taskIndexById.set(key, tasks.length);
    tasks.push(read);
  }

  const dependencies: PreviewDependency[] = [];
  for (const dependency of records(root.dependencies)) {
    const taskIndex = taskIndexById.get(idKey(dependency.taskId));
    const dependsOnTaskIndex = taskIndexById.get(idKey(dependency.dependsOnTaskId));
    if (taskIndex === undefined || dependsOnTaskIndex === undefined) {
      warnings.push(
        `Dépendance ignorée: tâche ${shown(dependency.taskId)} → ${shown(dependency.dependsOnTaskId)} (ID introuvable)`,
      );
      continue;
    }
    dependencies.push({ taskIndex, dependsOnTaskIndex });
  }

  const recurrenceExceptions: PreviewRecurrenceException[] = [];
  for (const exception of records(root.recurrenceExceptions)) {
    const read = readException(exception, taskIndexById);
    if (typeof read === 'string') warnings.push(read);
    else recurrenceExceptions.push(read);
  }

  return { sections, tasks, warnings, milestones, dependencies, recurrenceExceptions };
}

/** The kept exception, or the warning that drops it (the first failed check). */
function readException(exception: Json, taskIndexById: Map<string, number>): PreviewRecurrenceException | string {
  const taskId = shown(exception.taskId);
  const date = shown(exception.date);
  const taskIndex = taskIndexById.get(idKey(exception.taskId));
  if (taskIndex === undefined) {
    return `Exception récurrence ignorée: tâche ${taskId} date ${date} (ID introuvable)`;
  }
  const type = exception.type;
  if (type !== 'skip' && type !== 'override') {
    return `Exception récurrence ignorée: type "${shown(type)}" invalide pour tâche ${taskId} date ${date}`;
  }
  if (typeof exception.date !== 'string' || !DATE_KEY.test(exception.date) || !parseDateKey(exception.date)) {
    return `Exception récurrence ignorée: date "${date}" invalide pour tâche ${taskId}`;
  }
  const startTime = exception.startTime;
  const hasStartTime = startTime !== null && startTime !== undefined;
  if (hasStartTime && (typeof startTime !== 'string' || !CLOCK.test(startTime) || parseClock(startTime) === null)) {
    return `Exception récurrence ignorée: startTime "${shown(startTime)}" invalide pour tâche ${taskId} date ${date}`;
  }
  const minutes = exception.estimatedMinutes;
  const hasMinutes = minutes !== null && minutes !== undefined;
  if (hasMinutes && !(typeof minutes === 'number' && Number.isInteger(minutes) && minutes >= 0)) {
    return `Exception récurrence ignorée: estimatedMinutes "${shown(minutes)}" invalide pour tâche ${taskId} date ${date}`;
  }
  const progress = exception.progress;
  return {
    taskIndex,
    date: exception.date,
    type,
    title: textOrNull(exception.title),
    startTime: hasStartTime ? (startTime as string) : null,
    estimatedMinutes: hasMinutes ? (minutes as number) : null,
    status: isStatus(exception.status) ? exception.status : null,
    progress: typeof progress === 'number' && progress >= 0 && progress <= 100 ? progress : null,
  };
}
