// Starts the real desktop-api in desktop mode on a throw-away data folder and
// talks to it as the page would (shell cookie, own origin on writes).

import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdtemp, mkdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');
export const SERVICE_BINARY = process.env.DESKTOP_API_BIN ?? path.join(repoRoot, 'build', 'bin', 'desktop-api');
export const WEB_DIST = process.env.WEB_DIST ?? path.join(repoRoot, 'build', 'bin', 'web-dist');

/** `extraEnv`: more environment for the service (for example a time-stamping authority). */
export async function startService(extraEnv = {}) {
  if (!existsSync(SERVICE_BINARY)) throw new Error(`service binary not found: ${SERVICE_BINARY} (make build)`);
  if (!existsSync(path.join(WEB_DIST, 'index.html'))) throw new Error(`web UI not built: ${WEB_DIST} (make web)`);
  const dataDir = await mkdtemp(path.join(tmpdir(), 'orvane-bench-gantt-'));
  await mkdir(path.join(dataDir, 'uploads'));
  const secret = randomBytes(32).toString('hex');
  const child = spawn(SERVICE_BINARY, [], {
    env: {
      PATH: process.env.PATH,
      HOME: process.env.HOME,
      IS_DESKTOP: 'true',
      DATA_DIR: dataDir,
      UPLOADS_DIR: path.join(dataDir, 'uploads'),
      DIST_PATH: WEB_DIST,
      ORVANE_DESKTOP_SECRET: secret,
      NODE_ENV: 'production',
      ...extraEnv,
    },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const port = await new Promise((resolve, reject) => {
    let buffer = '';
    const timer = setTimeout(() => reject(new Error('no PORT= line within 10 s')), 10_000);
    child.stdout.on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      const match = /^PORT=(\d+)\s*$/m.exec(buffer);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.once('exit', (code) => reject(new Error(`desktop-api exited (${code}) before announcing its port`)));
  });
  child.stdout.resume();
  const baseURL = `http://127.0.0.1:${port}`;

  async function call(method, urlPath, body) {
    const response = await fetch(baseURL + urlPath, {
      method,
      headers: {
        Cookie: `orvane_desktop=${secret}`,
        Origin: baseURL,
        ...(body === undefined ? {} : { 'Content-Type': 'application/json' }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`${method} ${urlPath}: ${response.status} ${text}`);
    return text === '' ? null : JSON.parse(text);
  }

  return {
    baseURL,
    secret,
    call,
    async stop() {
      child.kill('SIGTERM');
      await new Promise((resolve) => {
        if (child.exitCode !== null) resolve();
        else child.once('exit', resolve);
      });
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}
