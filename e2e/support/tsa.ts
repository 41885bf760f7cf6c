// The service tests' loopback RFC 3161 authority, driven from the journeys: the program
// `tsa-responder` (service/tests/support) is built from its sources on first use, unless
// TSA_RESPONDER_BIN names one already built.

import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, readFileSync, renameSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const testsDir = path.resolve(here, "..", "..", "service", "tests");
const SOURCES = [path.join(testsDir, "support", "tsa_responder_main.cpp"), path.join(testsDir, "support", "tsa_responder.hpp")];

export type TsaMode = "grant" | "refuse" | "garbage" | "other-data" | "wrong-nonce" | "no-certificate" | "server-error" | "hang";

export interface TsaResponder {
  url: string;
  /** The CA that issued the authority's certificate, for TSA_CA_FILE. */
  caFile: string;
  setMode(mode: TsaMode): Promise<void>;
  stop(): Promise<void>;
}

/** The responder program: the given one, or one compiled from the sources (cached by their content). */
function responderBinary(): string {
  const given = process.env.TSA_RESPONDER_BIN;
  if (given) return given;
  const hash = createHash("sha256");
  for (const file of SOURCES) hash.update(readFileSync(file));
  const binary = path.join(tmpdir(), `orvane-tsa-responder-${hash.digest("hex").slice(0, 16)}`);
  if (!existsSync(binary)) {
    const building = `${binary}.${process.pid}`;
    execFileSync("c++", ["-std=c++20", "-O1", "-I", testsDir, SOURCES[0]!, "-o", building, "-lcrypto", "-lpthread"], {
      stdio: "pipe",
      timeout: 180_000,
    });
    // Workers may build at once: each renames its own file into place.
    renameSync(building, binary);
  }
  return binary;
}

function nextLine(child: ChildProcess, buffer: { text: string }, pattern: RegExp, ms: number): Promise<RegExpExecArray> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => done(new Error(`tsa-responder said nothing matching ${pattern} within ${ms} ms`)), ms);
    const check = () => {
      const match = pattern.exec(buffer.text);
      if (match) {
        buffer.text = buffer.text.slice(match.index + match[0].length);
        done(null, match);
      }
    };
    const onData = (chunk: Buffer) => {
      buffer.text += chunk.toString("utf8");
      check();
    };
    const done = (error: Error | null, match?: RegExpExecArray) => {
      clearTimeout(timer);
      child.stdout?.off("data", onData);
      if (error) reject(error);
      else resolve(match!);
    };
    child.stdout?.on("data", onData);
    check();
  });
}

export async function startTsaResponder(): Promise<TsaResponder> {
  const dir = await mkdtemp(path.join(tmpdir(), "orvane-tsa-"));
  const child = spawn(responderBinary(), [dir], { stdio: ["pipe", "pipe", "pipe"] });
  let stderr = "";
  child.stderr?.on("data", (chunk: Buffer) => (stderr += chunk.toString("utf8")));
  const buffer = { text: "" };
  let started: RegExpExecArray;
  try {
    started = await nextLine(child, buffer, /URL=(\S+)\nCA=(.+)\n/, 60_000);
  } catch (error) {
    child.kill("SIGKILL");
    throw new Error(`${(error as Error).message}\n${stderr}`);
  }
  return {
    url: started[1]!,
    caFile: started[2]!,
    async setMode(mode) {
      child.stdin?.write(`${mode}\n`);
      await nextLine(child, buffer, new RegExp(`OK ${mode}\\n`), 10_000);
    },
    async stop() {
      child.stdin?.end();
      child.kill("SIGKILL");
      await rm(dir, { recursive: true, force: true });
    },
  };
}

/** An address on a loopback port where nothing listens. */
export async function closedPortUrl(): Promise<string> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  await new Promise<void>((resolve) => server.close(() => resolve()));
  if (address === null || typeof address === "string") throw new Error("no port");
  return `http://127.0.0.1:${address.port}/tsa`;
}
