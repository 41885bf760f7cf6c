// Operations of the planning: tasks, dependencies, occurrences, sick days, sections,
// milestones, baselines and the Gantt import. Reads are `use…` hooks over the cache;
// each write is a plain function (`createTask`) plus its hook (`useCreateTask`).

import { useQuery } from "@tanstack/react-query";
import type {
  Baseline,
  BaselineWithTasks,
  GanttImportBody,
  GanttImportResult,
  Id,
  Milestone,
  MilestoneInput,
  RecurrenceException,
  RecurrenceExceptionInput,
  Section,
  SectionInput,
  SectionUpdate,
  SickDay,
  SickDayResult,
  Task,
  TaskDependency,
  TaskDependencyInput,
  TaskInput,
  TaskUpdate,
} from "../records/types";
import { apiPaths as p } from "./keys";
import { readQuery, writeHook } from "./operation";
import { buildQueryString, customFetch, sendJson } from "./request";

// ---- Tasks
export const tasksQuery = () => readQuery<Task[]>(p.tasks);
export const useTasks = () => useQuery(tasksQuery());

export const createTask = ({ data }: { data: TaskInput }) => sendJson<Task>("POST", p.tasks, data);
export const useCreateTask = writeHook("createTask", createTask, [p.tasks]);

/** Also used with `{ order }` alone when rows are reordered. */
export const updateTask = ({ id, data }: { id: Id; data: TaskUpdate }) => sendJson<unknown>("PUT", p.task(id), data);
export const useUpdateTask = writeHook("updateTask", updateTask, [p.tasks]);

export const deleteTask = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.task(id));
export const useDeleteTask = writeHook("deleteTask", deleteTask, [p.tasks]);

// ---- Dependencies
export const taskDependenciesQuery = () => readQuery<TaskDependency[]>(p.taskDependencies);
export const useTaskDependencies = () => useQuery(taskDependenciesQuery());

export const createTaskDependency = ({ data }: { data: TaskDependencyInput }) =>
  sendJson<unknown>("POST", p.taskDependencies, data);
export const useCreateTaskDependency = writeHook("createTaskDependency", createTaskDependency, [p.taskDependencies]);

export const deleteTaskDependency = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.taskDependency(id));
export const useDeleteTaskDependency = writeHook("deleteTaskDependency", deleteTaskDependency, [p.taskDependencies]);

// ---- Occurrences of recurring tasks
export const taskRecurrenceExceptionsQuery = () => readQuery<RecurrenceException[]>(p.taskRecurrenceExceptions);
export const useTaskRecurrenceExceptions = () => useQuery(taskRecurrenceExceptionsQuery());

export const createTaskRecurrenceException = ({ data }: { data: RecurrenceExceptionInput }) =>
  sendJson<unknown>("POST", p.taskRecurrenceExceptions, data);
export const useCreateTaskRecurrenceException = writeHook(
  "createTaskRecurrenceException",
  createTaskRecurrenceException,
  [p.taskRecurrenceExceptions],
);

export const deleteTaskRecurrenceException = ({ id }: { id: Id }) =>
  sendJson<unknown>("DELETE", p.taskRecurrenceException(id));
export const useDeleteTaskRecurrenceException = writeHook(
  "deleteTaskRecurrenceException",
  deleteTaskRecurrenceException,
  [p.taskRecurrenceExceptions],
);

// ---- Sick days (the service shifts tasks and may move the project's end)
export const sickDaysQuery = () => readQuery<SickDay[]>(p.sickDays);
export const useSickDays = () => useQuery(sickDaysQuery());

export const createSickDay = ({ data }: { data: { date: string } }) => sendJson<SickDayResult>("POST", p.sickDays, data);
export const useCreateSickDay = writeHook("createSickDay", createSickDay, [p.sickDays, p.tasks, p.projectSettings]);

export const deleteSickDay = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.sickDay(id));
export const useDeleteSickDay = writeHook("deleteSickDay", deleteSickDay, [p.sickDays, p.tasks, p.projectSettings]);

// ---- Sections
export const sectionsQuery = () => readQuery<Section[]>(p.sections);
export const useSections = () => useQuery(sectionsQuery());

export const createSection = ({ data }: { data: SectionInput }) => sendJson<unknown>("POST", p.sections, data);
export const useCreateSection = writeHook("createSection", createSection, [p.sections]);

/** No body: the service creates the default sections of the methodology. */
export const seedDefaultSections = ({ params }: { params: { methodology: string } }) =>
  customFetch<unknown>(p.sectionsSeedDefaults + buildQueryString(params), { method: "POST" });
export const useSeedDefaultSections = writeHook("seedDefaultSections", seedDefaultSections, [p.sections]);

export const updateSection = ({ id, data }: { id: Id; data: SectionUpdate }) =>
  sendJson<unknown>("PUT", p.section(id), data);
export const useUpdateSection = writeHook("updateSection", updateSection, [p.sections]);

export const deleteSection = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.section(id));
export const useDeleteSection = writeHook("deleteSection", deleteSection, [p.sections]);

// ---- Milestones
export const milestonesQuery = () => readQuery<Milestone[]>(p.milestones);
export const useMilestones = () => useQuery(milestonesQuery());

export const createMilestone = ({ data }: { data: MilestoneInput }) => sendJson<unknown>("POST", p.milestones, data);
export const useCreateMilestone = writeHook("createMilestone", createMilestone, [p.milestones]);

export const updateMilestone = ({ id, data }: { id: Id; data: MilestoneInput }) =>
  sendJson<unknown>("PUT", p.milestone(id), data);
export const useUpdateMilestone = writeHook("updateMilestone", updateMilestone, [p.milestones]);

export const deleteMilestone = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.milestone(id));
export const useDeleteMilestone = writeHook("deleteMilestone", deleteMilestone, [p.milestones]);

// ---- Baselines
export const baselinesQuery = () => readQuery<Baseline[]>(p.baselines);
export const useBaselines = () => useQuery(baselinesQuery());

/** Idle while `id` is missing or 0. */
export const baselineQuery = (id: Id | null | undefined) => ({
  ...readQuery<BaselineWithTasks>(p.baseline(id ?? 0)),
  enabled: !!id,
});
export const useBaseline = (id: Id | null | undefined) => useQuery(baselineQuery(id));

export const createBaseline = ({ data }: { data: { name: string } }) => sendJson<unknown>("POST", p.baselines, data);
export const useCreateBaseline = writeHook("createBaseline", createBaseline, [p.baselines]);

export const deleteBaseline = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.baseline(id));
export const useDeleteBaseline = writeHook("deleteBaseline", deleteBaseline, [p.baselines]);

// ---- Gantt import
export const importGantt = ({ data }: { data: GanttImportBody }) =>
  sendJson<GanttImportResult>("POST", p.ganttImport, data);
export const useImportGantt = writeHook("importGantt", importGantt, [
  p.tasks,
  p.sections,
  p.milestones,
  p.taskDependencies,
  p.taskRecurrenceExceptions,
]);
