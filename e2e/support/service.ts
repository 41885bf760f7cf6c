// Starts the real `desktop-api` binary on a free loopback port with a throw-away data folder.

import { spawn, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync } from "node:fs";
import { mkdtemp, mkdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, "..", "..");

/** The service binary and the web UI it serves, as `make` lays them out. */
export const SERVICE_BINARY = process.env.DESKTOP_API_BIN ?? path.join(repoRoot, "build", "bin", "desktop-api");
export const WEB_DIST = process.env.WEB_DIST ?? path.join(repoRoot, "build", "bin", "web-dist");

export type ServiceMode = "hosted" | "desktop";

export interface RunningService {
  mode: ServiceMode;
  port: number;
  /** "http://127.0.0.1:<port>" */
  baseURL: string;
  dataDir: string;
  /** Desktop mode: the value of the `orvane_desktop` cookie that opens the local session. */
  desktopSecret: string | null;
  /** Recent lines the service wrote to standard error, for failure messages. */
  log(): string;
  /** Ends the service; its data folder is removed unless `keepData` (to start it again on the same data). */
  stop(options?: { keepData?: boolean }): Promise<void>;
}

export interface StartOptions {
  /** More environment for the service (for example a time-stamping authority). */
  env?: Record<string, string>;
  /** An existing data folder of a stopped service, to start it again on the same data. */
  dataDir?: string;
  /** Desktop mode: the secret of the service started before on `dataDir`. */
  desktopSecret?: string;
}

const START_TIMEOUT_MS = 10_000;

function waitForPort(child: ChildProcess, stderr: () => string): Promise<number> {
  return new Promise((resolve, reject) => {
    let buffer = "";
    const timer = setTimeout(() => fail(new Error(`desktop-api announced no port within ${START_TIMEOUT_MS} ms`)), START_TIMEOUT_MS);
    const onData = (chunk: Buffer) => {
      buffer += chunk.toString("utf8");
      const match = /^PORT=(\d+)\s*$/m.exec(buffer);
      if (match) {
        cleanup();
        resolve(Number(match[1]));
      }
    };
    const onExit = (code: number | null, signal: string | null) =>
      fail(new Error(`desktop-api exited before announcing its port (code ${code}, signal ${signal})\n${stderr()}`));
    const fail = (error: Error) => {
      cleanup();
      child.kill("SIGKILL");
      reject(error);
    };
    const cleanup = () => {
      clearTimeout(timer);
      child.stdout?.off("data", onData);
      child.off("exit", onExit);
    };
    child.stdout?.on("data", onData);
    child.once("exit", onExit);
  });
}

function waitForExit(child: ChildProcess, ms: number): Promise<boolean> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), ms);
    child.once("exit", () => {
      clearTimeout(timer);
      resolve(true);
    });
  });
}

/** Starts one service; call `stop()` to end it and remove its data folder. */
export async function startService(mode: ServiceMode, options: StartOptions = {}): Promise<RunningService> {
  if (!existsSync(SERVICE_BINARY)) throw new Error(`Service binary not found: ${SERVICE_BINARY} (run make build)`);
  if (!existsSync(path.join(WEB_DIST, "index.html"))) throw new Error(`Web UI not built: ${WEB_DIST} (run make web)`);

  const dataDir = options.dataDir ?? (await mkdtemp(path.join(tmpdir(), "orvane-e2e-")));
  const uploadsDir = path.join(dataDir, "uploads");
  await mkdir(uploadsDir, { recursive: true });
  const desktopSecret = mode === "desktop" ? (options.desktopSecret ?? randomBytes(32).toString("hex")) : null;

  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    HOME: process.env.HOME,
    DATA_DIR: dataDir,
    UPLOADS_DIR: uploadsDir,
    DIST_PATH: WEB_DIST,
    IS_DESKTOP: mode === "desktop" ? "true" : "false",
    HOST: "127.0.0.1",
    PORT: "0",
    // The repository's release notes, also for a service binary copied without the file
    // the build puts beside it.
    CHANGELOG_PATH: process.env.CHANGELOG_PATH ?? path.join(repoRoot, "CHANGELOG.md"),
    ...options.env,
  };
  if (desktopSecret) env.ORVANE_DESKTOP_SECRET = desktopSecret;

  const child = spawn(SERVICE_BINARY, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  const stderrLines: string[] = [];
  child.stderr?.on("data", (chunk: Buffer) => {
    stderrLines.push(...chunk.toString("utf8").split("\n").filter(Boolean));
    if (stderrLines.length > 200) stderrLines.splice(0, stderrLines.length - 200);
  });
  const log = () => stderrLines.join("\n");

  let port: number;
  try {
    port = await waitForPort(child, log);
  } catch (error) {
    if (!options.dataDir) await rm(dataDir, { recursive: true, force: true });
    throw error;
  }
  // Keep reading stdout so the pipe never fills up.
  child.stdout?.resume();

  return {
    mode,
    port,
    baseURL: `http://127.0.0.1:${port}`,
    dataDir,
    desktopSecret,
    log,
    async stop(stopOptions = {}) {
      child.kill("SIGTERM");
      if (!(await waitForExit(child, 5_000))) {
        child.kill("SIGKILL");
        await waitForExit(child, 5_000);
      }
      if (!stopOptions.keepData) await rm(dataDir, { recursive: true, force: true });
    },
  };
}
