// An in-memory stand-in for the planning endpoints, for component tests:
// it answers through a stubbed `fetch` and records every request it receives.
import type { ProjectSettings, Section, Task, TaskDependency } from '../../records';
import type { PlanningExportData } from '../export/export-data';

export interface RecordedRequest {
  method: string;
  path: string;
  body: unknown;
}

export interface FakeServiceState {
  tasks: Task[];
  sections: Section[];
  dependencies: TaskDependency[];
  settings: ProjectSettings | null;
}

type Override = (request: RecordedRequest) => Response | undefined;

function json(status: number, body: unknown): Response {
  return new Response(body === undefined ? null : JSON.stringify(body), {
    status,
    headers: { 'content-type': 'application/json' },
  });
}

export function makeTask(overrides: Partial<Task> & Pick<Task, 'id'>): Task {
  return {
    title: `Tâche ${overrides.id}`,
    sectionId: 1,
    status: 'todo',
    priority: 'medium',
    startDate: '2026-03-16',
    endDate: '2026-03-16',
    startTime: null,
    estimatedMinutes: 60,
    progress: 0,
    assignee: null,
    isMilestone: false,
    isRecurring: false,
    recurrenceRule: null,
    order: 0,
    ...overrides,
  };
}

export function makeSettings(overrides: Partial<ProjectSettings> = {}): ProjectSettings {
  return {
    projectName: 'Orvane TPI',
    candidateName: 'Léa Muster',
    companyName: 'Atelier SA',
    expertName: null,
    expert2Name: null,
    trainerName: null,
    cexpName: null,
    orientation: null,
    workplace: null,
    schedule: null,
    totalHours: null,
    equipment: null,
    prerequisites: null,
    projectDescription: null,
    technicalPoints: null,
    startDate: '2026-03-02',
    endDate: '2026-03-27',
    workingHours: null,
    excludedDays: [0, 6],
    methodology: 'hermes',
    journalStartTimePrefill: 'auto',
    sendWeeklyDigest: true,
    ...overrides,
  };
}

/** What an export receives: every list empty and `makeSettings()`, unless given. */
export function makePlanningData(overrides: Partial<PlanningExportData> = {}): PlanningExportData {
  return {
    tasks: [],
    sections: [],
    dependencies: [],
    milestones: [],
    settings: makeSettings(),
    recurrenceExceptions: [],
    sickDays: [],
    ...overrides,
  };
}

export class FakeService {
  readonly requests: RecordedRequest[] = [];
  readonly state: FakeServiceState;
  private nextId = 1000;
  private overrides: Override[] = [];

  constructor(initial: Partial<FakeServiceState> = {}) {
    this.state = {
      // Copies, so one test's writes never leak into another's fixtures.
      tasks: (initial.tasks ?? []).map((task) => ({ ...task })),
      sections: (initial.sections ?? []).map((section) => ({ ...section })),
      dependencies: (initial.dependencies ?? []).map((link) => ({ ...link })),
      settings: initial.settings === undefined ? makeSettings() : initial.settings,
    };
  }

  /** Answers matching requests differently (return undefined to fall through). */
  intercept(override: Override): void {
    this.overrides.push(override);
  }

  writes(): RecordedRequest[] {
    return this.requests.filter((request) => request.method !== 'GET');
  }

  readonly fetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.pathname : input.url;
    const path = url.split('?')[0] ?? url;
    const method = (init?.method ?? 'GET').toUpperCase();
    const body = typeof init?.body === 'string' ? (JSON.parse(init.body) as unknown) : undefined;
    const request: RecordedRequest = { method, path: url, body };
    this.requests.push(request);
    for (const override of this.overrides) {
      const answer = override(request);
      if (answer) return answer;
    }
    return this.answer(method, path, body);
  };

  private answer(method: string, path: string, body: unknown): Response {
    const s = this.state;
    const idOf = (prefix: string) => Number(path.slice(prefix.length));
    if (method === 'GET' && path === '/api/tasks') return json(200, s.tasks);
    if (method === 'GET' && path === '/api/sections') return json(200, s.sections);
    if (method === 'GET' && path === '/api/task-dependencies') return json(200, s.dependencies);
    if (method === 'GET' && path === '/api/project-settings') return json(200, s.settings);
    if (method === 'POST' && path === '/api/tasks') {
      const task = makeTask({ ...(body as Partial<Task>), id: this.nextId++ });
      s.tasks.push(task);
      return json(201, task);
    }
    if (method === 'PUT' && path.startsWith('/api/tasks/')) {
      const id = idOf('/api/tasks/');
      const index = s.tasks.findIndex((t) => t.id === id);
      if (index < 0) return json(404, { error: 'Tâche introuvable.' });
      s.tasks[index] = { ...(s.tasks[index] as Task), ...(body as Partial<Task>) };
      return json(200, s.tasks[index]);
    }
    if (method === 'DELETE' && path.startsWith('/api/tasks/')) {
      const id = idOf('/api/tasks/');
      s.tasks = s.tasks.filter((t) => t.id !== id);
      s.dependencies = s.dependencies.filter((d) => d.taskId !== id && d.dependsOnTaskId !== id);
      return new Response(null, { status: 204 });
    }
    if (method === 'POST' && path === '/api/task-dependencies') {
      const link = { ...(body as Omit<TaskDependency, 'id'>), id: this.nextId++ };
      s.dependencies.push(link);
      return json(201, link);
    }
    if (method === 'DELETE' && path.startsWith('/api/task-dependencies/')) {
      const id = idOf('/api/task-dependencies/');
      s.dependencies = s.dependencies.filter((d) => d.id !== id);
      return new Response(null, { status: 204 });
    }
    if (method === 'POST' && path === '/api/sections') {
      const input = body as { name: string; phase: string | null };
      const section = { id: this.nextId++, name: input.name, phase: input.phase, order: s.sections.length };
      s.sections.push(section);
      return json(201, section);
    }
    if (method === 'PUT' && path.startsWith('/api/sections/')) {
      const id = idOf('/api/sections/');
      const index = s.sections.findIndex((x) => x.id === id);
      if (index < 0) return json(404, { error: 'Section introuvable.' });
      s.sections[index] = { ...(s.sections[index] as Section), ...(body as Partial<Section>) };
      s.sections.sort((a, b) => a.order - b.order);
      return json(200, s.sections.find((x) => x.id === id));
    }
    if (method === 'DELETE' && path.startsWith('/api/sections/')) {
      const id = idOf('/api/sections/');
      s.sections = s.sections.filter((x) => x.id !== id);
      return new Response(null, { status: 204 });
    }
    return json(404, { error: 'Ressource introuvable.' });
  }
}
