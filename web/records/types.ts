// Records as the service hands them to the web UI and accepts them back.
// Dates are "yyyy-MM-dd", clock times "HH:mm", moments ISO date-times, durations whole minutes.
// `id`s travel in the path, never in a body: the `…Input` types are what a write sends.

import type {
  ChecklistStatus,
  DocumentStatus,
  DocumentType,
  EvaluationCategory,
  JournalStartTimePrefill,
  RiskCanContinue,
  RiskLevel,
  RiskLikelihood,
  RiskSeverity,
  TaskPriority,
  TaskStatus,
} from "./enums";
import type { Methodology } from "./methodology";

export type Id = number;
/** "yyyy-MM-dd" */
export type DateKey = string;
/** "HH:mm" */
export type ClockTime = string;
/** ISO date-time */
export type Moment = string;

export interface Break {
  start: ClockTime;
  duration: number;
  label: string;
}

export interface WorkingPeriod {
  start: ClockTime;
  end: ClockTime;
}

export interface WorkingHours {
  morning: WorkingPeriod;
  afternoon: WorkingPeriod;
  breaks: Break[];
}

export interface ProjectSettings {
  id?: Id;
  projectName: string;
  candidateName: string;
  companyName: string;
  expertName: string | null;
  expert2Name: string | null;
  trainerName: string | null;
  cexpName: string | null;
  orientation: string | null;
  workplace: string | null;
  schedule: string | null;
  totalHours: number | null;
  equipment: string | null;
  prerequisites: string | null;
  projectDescription: string | null;
  technicalPoints: string | null;
  startDate: DateKey;
  endDate: DateKey;
  /** null: the default working day. */
  workingHours: WorkingHours | null;
  /** Weekdays without TPI work, 0 = Sunday … 6 = Saturday. */
  excludedDays: number[];
  methodology: Methodology;
  journalStartTimePrefill: JournalStartTimePrefill;
  sendWeeklyDigest: boolean;
  updatedAt?: Moment;
}
export type ProjectSettingsInput = Partial<Omit<ProjectSettings, "id" | "updatedAt">>;

export interface Task {
  id: Id;
  title: string;
  sectionId: Id;
  /** Filled in by the service from the owning section. */
  sectionName?: string | null;
  phase?: string | null;
  status: TaskStatus;
  priority: TaskPriority;
  startDate: DateKey;
  endDate: DateKey;
  startTime: ClockTime | null;
  estimatedMinutes: number;
  progress: number;
  assignee: string | null;
  isMilestone: boolean;
  isRecurring: boolean;
  recurrenceRule: "daily" | null;
  order: number;
  /** Id of the tied Milestone, written as text. */
  milestoneId?: string | null;
}
export type TaskInput = Omit<Task, "id" | "sectionName" | "phase" | "milestoneId" | "order"> & { order?: number };
export type TaskUpdate = Partial<TaskInput>;

export interface Section {
  id: Id;
  name: string;
  phase: string | null;
  order: number;
}
export type SectionInput = { name: string; phase: string | null };
export type SectionUpdate = Partial<SectionInput> | { order: number };

export interface TaskDependency {
  id: Id;
  taskId: Id;
  dependsOnTaskId: Id;
}
export type TaskDependencyInput = Omit<TaskDependency, "id">;

export interface RecurrenceException {
  id: Id;
  taskId: Id;
  date: DateKey;
  type: "skip" | "override";
  title?: string | null;
  startTime?: ClockTime | null;
  estimatedMinutes?: number | null;
  /** Ignored when it is not one of the four task statuses. */
  status?: string | null;
  progress?: number | null;
}
export type RecurrenceExceptionInput = Omit<RecurrenceException, "id">;

export interface SickDay {
  id: Id;
  date: DateKey;
}
export interface SickDayResult {
  shiftedTaskIds: Id[];
  newProjectEndDate: DateKey;
}

export interface Milestone {
  id: Id;
  name: string;
  date: DateKey;
  description: string | null;
  /** "#rrggbb" */
  color: string;
}
export type MilestoneInput = Omit<Milestone, "id">;

export interface JournalEntry {
  id: Id;
  date: DateKey;
  content: string;
  durationMinutes: number;
  startTime: ClockTime | null;
  phase: string | null;
  difficulties: string | null;
  problems: string | null;
  solutions: string | null;
  nextSteps: string | null;
  helpReceived: string | null;
  visaChecked: boolean;
  visaDate: DateKey | null;
}
export type JournalEntryInput = Omit<JournalEntry, "id">;

/** The running work timer, kept by the service: one per account. */
export interface WorkTimer {
  /** Milliseconds since the epoch, by the clock of the browser that started it. */
  startedAt: number;
  phase: string;
}

export interface Risk {
  id: Id;
  title: string;
  category: string;
  description: string | null;
  beforeSeverity: RiskSeverity;
  beforeLikelihood: RiskLikelihood;
  afterSeverity: RiskSeverity;
  afterLikelihood: RiskLikelihood;
  mitigationStrategy: string | null;
  canContinue: RiskCanContinue;
  riskNumber?: number | string | null;
  beforeRiskLevel?: RiskLevel;
  afterRiskLevel?: RiskLevel;
}
export type RiskInput = Omit<Risk, "id" | "riskNumber" | "beforeRiskLevel" | "afterRiskLevel">;

export interface RiskCategory {
  id: Id;
  name: string;
}

export interface EvaluationCriterion {
  id: Id;
  code: string | null;
  category: EvaluationCategory | null;
  title: string;
  description: string | null;
  indicator: string | null;
  maxPoints: number;
  /** Text of a JSON array of task ids, e.g. "[3,8]"; read it with `parseLinkedTaskIds`. */
  linkedTaskIds: string | null;
  order: number;
}
export type EvaluationCriterionInput = Omit<EvaluationCriterion, "id">;
/** What the grid's dialog sends on create and update: the official `code` and `category` stay as they are. */
export type EvaluationCriterionBody = Omit<EvaluationCriterionInput, "code" | "category">;

export interface ChecklistItem {
  id: Id;
  label: string;
  description: string | null;
  status: ChecklistStatus;
  isDone: boolean;
  plannedDate: DateKey | null;
  actualDate: DateKey | null;
}
export type ChecklistItemUpdate = Partial<Omit<ChecklistItem, "id">>;

export interface DocumentSection {
  id: Id;
  title: string;
  /** Rich text as HTML. */
  content: string;
  minChars: number | null;
  maxChars: number | null;
  order: number;
}

export interface Document {
  id: Id;
  title: string;
  type: DocumentType;
  status: DocumentStatus;
  updatedAt: Moment;
}
export interface DocumentWithSections extends Document {
  sections: DocumentSection[];
}

export interface DocumentVersion {
  id: Id;
  versionNumber: number;
  createdAt: Moment;
}

export interface Baseline {
  id: Id;
  name: string;
  createdAt: Moment;
  taskCount: number;
}
export interface BaselineTask {
  id: Id;
  /** null when the task no longer exists. */
  taskId: Id | null;
  taskTitle: string;
  startDate: DateKey;
  endDate: DateKey;
  startTime: ClockTime | null;
  estimatedMinutes: number;
  progress: number;
}
export interface BaselineWithTasks extends Baseline {
  tasks: BaselineTask[];
}

export interface SessionUser {
  /** Identifier given by the service, used as text. */
  id: string;
  name: string;
  email: string;
  image: string | null;
  /** "admin" for administrators. */
  role?: string | null;
  emailVerified?: boolean;
}

export interface Session {
  session: { id?: string; expiresAt?: Moment; [key: string]: unknown };
  user: SessionUser;
}

export type GanttImportMode = "replace" | "merge";

export interface GanttImportSection {
  name: string;
  phase: string | null;
  order: number;
}

export interface GanttImportTask {
  /** Position of its section in `sections`; null for a task without section. */
  sectionIndex: number | null;
  title: string;
  startDate: DateKey;
  endDate: DateKey;
  isMilestone: boolean;
  progress: number;
  assignee: string | null;
  status: TaskStatus;
  estimatedMinutes: number;
  order: number;
  // Only a JSON planning file brings these; a CSV import leaves them out.
  startTime?: ClockTime | null;
  priority?: TaskPriority;
  isRecurring?: boolean;
  recurrenceRule?: string | null;
  description?: string | null;
  /** Position of its milestone in `milestones`, or null. */
  milestoneIndex?: number | null;
}

export interface GanttImportMilestone {
  name: string;
  date: DateKey;
  description: string | null;
  color: string;
}

/** Tasks are named by their position in `tasks`. */
export interface GanttImportDependency {
  taskIndex: number;
  dependsOnTaskIndex: number;
}

export interface GanttImportRecurrenceException {
  taskIndex: number;
  date: DateKey;
  type: "skip" | "override";
  title: string | null;
  startTime: ClockTime | null;
  estimatedMinutes: number | null;
  status: TaskStatus | null;
  progress: number | null;
}

/** Body of `POST /api/gantt-import`; the three last lists come from a JSON planning file only. */
export interface GanttImportBody {
  mode: GanttImportMode;
  sections: GanttImportSection[];
  tasks: GanttImportTask[];
  milestones?: GanttImportMilestone[];
  dependencies?: GanttImportDependency[];
  recurrenceExceptions?: GanttImportRecurrenceException[];
}
export interface GanttImportResult {
  sectionsCreated: number;
  tasksCreated: number;
  milestonesCreated?: number;
  dependenciesCreated?: number;
  sectionsReused?: number;
  recurrenceExceptionsCreated?: number;
}

export interface ChangelogItem {
  version: string;
  date: string;
  htmlUrl: string;
  body: string;
}
export interface ChangelogRecent {
  items: ChangelogItem[];
}

export interface FeedbackInput {
  type: string;
  title: string;
  description: string;
  pageUrl: string;
  userAgent: string;
}
