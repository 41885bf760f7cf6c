// A stand-in for the endpoints the setup wizard calls, answering through a stubbed `fetch`.
// It records every request and, in `log`, the order in which things happened.

export interface WizardRequest {
  method: string;
  path: string;
  body: unknown;
}

type Answer = { status: number; body?: unknown };

function json({ status, body }: Answer): Response {
  return new Response(body === undefined ? null : JSON.stringify(body), {
    status,
    headers: { "content-type": "application/json" },
  });
}

export class WizardService {
  readonly requests: WizardRequest[] = [];
  readonly log: string[] = [];
  settings: unknown = null;
  /** Answers for a "METHOD /path" instead of the normal ones. */
  readonly answers = new Map<string, Answer>();
  /** While set, the seeding answers only once the promise settles. */
  seedGate: Promise<void> | null = null;

  writes(): WizardRequest[] {
    return this.requests.filter((r) => r.method !== "GET");
  }

  bodyOf(method: string, path: string): unknown {
    return this.requests.find((r) => r.method === method && r.path === path)?.body;
  }

  readonly fetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.pathname + input.search : input.url;
    const method = (init?.method ?? "GET").toUpperCase();
    const body = typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : undefined;
    this.requests.push({ method, path: url, body });
    const path = url.split("?")[0] ?? url;
    this.log.push(`${method} ${path}`);
    const override = this.answers.get(`${method} ${path}`);
    if (override) return json(override);

    if (method === "GET" && path === "/api/project-settings") return json({ status: 200, body: this.settings });
    if (method === "GET") return json({ status: 200, body: [] });
    if (method === "PUT" && path === "/api/project-settings") {
      this.settings = body;
      return json({ status: 200, body });
    }
    if (method === "POST" && path === "/api/sections/seed-defaults") {
      if (this.seedGate) await this.seedGate;
      this.log.push("seeded");
      return json({ status: 201, body: { created: 5 } });
    }
    if (method === "POST" && path === "/api/gantt-import") {
      return json({ status: 200, body: { sectionsCreated: 2, tasksCreated: 3 } });
    }
    if (method === "POST" && path === "/api/evaluation-criteria/import") {
      return json({ status: 201, body: { imported: 2 } });
    }
    if (method === "POST" && path === "/api/project-import") {
      this.settings = { projectName: "Restauré" };
      return json({ status: 200, body: { imported: {} } });
    }
    return json({ status: 404, body: { error: "Introuvable." } });
  };
}

export function deferred(): { promise: Promise<void>; resolve: () => void } {
  let resolve = () => {};
  const promise = new Promise<void>((r) => {
    resolve = r;
  });
  return { promise, resolve };
}
