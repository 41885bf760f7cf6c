#!/usr/bin/env python3
"""Hosted engines side by side: one SQLite instance, one PostgreSQL instance and two PostgreSQL
instances on one database, same run. Each gets 1,000 tasks, then wrk at 64 connections measures
GET /api/tasks alone and a mixed load (80 % reads, 20 % task creations); every creation wrk saw
succeed must be in the store afterwards. Also the start to `PORT=` with PostgreSQL.

Usage: bench/service-hosted/run.py [--binary build/bin/desktop-api] [--duration 10]
Budgets: PostgreSQL at one instance at least half the SQLite read throughput; 0 errors and 0
lost writes everywhere; start to PORT= with PostgreSQL under 100 ms (median of 5).
"""

import argparse
import hashlib
import http.client
import importlib.util
import json
import os
import re
import secrets
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CLUSTER = os.path.join(REPO, "service", "tests", "support", "pg-cluster")
# The plan of the tasks bench (its seed() only needs call()), so both benches measure the same.
spec = importlib.util.spec_from_file_location("tasks_bench", os.path.join(REPO, "bench", "service-tasks", "run.py"))
tasks_bench = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tasks_bench)

MIXED = r"""
-- Counters are globals so that done() can read each thread's through thread:get. Only a
-- creation answers 201, so the answers tell the writes apart without tracking connections.
written, errors = 0, 0
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args)
  n = 0
  -- A headers table replaces wrk's own (cookie included), so the creation's starts from them.
  post_headers = {}
  for k, v in pairs(wrk.headers) do post_headers[k] = v end
  post_headers["Content-Type"] = "application/json"
end
function request()
  n = n + 1
  if n % 5 == 0 then
    return wrk.format("POST", "/api/tasks", post_headers,
      '{"title":"Charge","startDate":"2026-03-02","endDate":"2026-03-02","estimatedMinutes":30}')
  end
  return wrk.format("GET", "/api/tasks")
end
function response(status, headers, body)
  if status == 201 then written = written + 1
  elseif status ~= 200 then errors = errors + 1 end
end
function done(summary, latency, requests)
  local w, e = 0, 0
  for _, t in ipairs(threads) do w = w + t:get("written"); e = e + t:get("errors") end
  io.write(string.format("WRITTEN=%d ERRORS=%d\n", w, e))
end
"""


class Hosted:
    """A hosted instance; `database` is a postgresql:// URL or None for its own SQLite file."""

    def __init__(self, binary, database=None, data_dir=None):
        self.tmp = tempfile.mkdtemp(prefix="orvane-bench-")
        self.data_dir = data_dir or os.path.join(self.tmp, "data")
        dist = os.path.join(self.tmp, "dist")
        os.makedirs(dist)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DATA_DIR": self.data_dir,
               "DIST_PATH": dist, "HOST": "127.0.0.1", "PORT": "0", "NODE_ENV": "production"}
        if database:
            env["DATABASE_URL"] = database
        self.database = database
        self.log = open(os.path.join(self.tmp, "service.log"), "wb")
        started = time.perf_counter()
        self.proc = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=self.log)
        line = self.proc.stdout.readline().decode().strip()
        self.start_ms = (time.perf_counter() - started) * 1000
        if not line.startswith("PORT="):
            self.close()
            sys.exit("the service did not announce its port: %r" % line)
        self.port = int(line[5:])
        self.conn = http.client.HTTPConnection("127.0.0.1", self.port)
        self.cookie = None

    def sql(self, text):
        if self.database:
            subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", self.database, "-c", text], check=True,
                           capture_output=True)
        else:
            subprocess.run(["sqlite3", "-cmd", ".timeout 5000", os.path.join(self.data_dir, "orvane.db"), text],
                           check=True, capture_output=True)

    def sign_in_directly(self, token):
        # A verified account with a live session, written into the store as the tests do.
        digest = hashlib.sha256(token.encode()).hexdigest()
        self.sql("INSERT INTO accounts (email, name, email_verified, role, is_local, created_at, updated_at) "
                 "VALUES ('bench@example.test', 'Banc', 1, 'user', 0, '2026-01-01T00:00:00.000Z', "
                 "'2026-01-01T00:00:00.000Z'); INSERT INTO sessions (account_id, token_hash, created_at, expires_at) "
                 "VALUES ((SELECT id FROM accounts WHERE email = 'bench@example.test'), '%s', "
                 "'2026-01-01T00:00:00.000Z', '2099-01-01T00:00:00.000Z')" % digest)
        self.cookie = "orvane_session=" + token

    def call(self, method, path, body=None):
        headers = {"Cookie": self.cookie}
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        self.conn.request(method, path, body=data, headers=headers)
        res = self.conn.getresponse()
        payload = res.read()
        if res.status >= 300:
            sys.exit("%s %s answered %d: %s" % (method, path, res.status, payload[:200]))
        return json.loads(payload) if payload else None

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


def wrk(instances, connections, duration, script=None):
    """wrk against every instance at once, the connections split between them."""
    procs = []
    for svc in instances:
        cmd = ["wrk", "-t1", "-c%d" % (connections // len(instances)), "-d%ds" % duration, "--timeout", "30s",
               "-H", "Cookie: " + svc.cookie]
        if script:
            cmd += ["-s", script]
        cmd.append("http://127.0.0.1:%d/api/tasks" % svc.port)
        procs.append(subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True))
    rps, errors, written = 0.0, 0, 0
    for p in procs:
        out = p.communicate()[0]
        rps += float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
        non2xx = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", out)
        sock = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", out)
        errors += (int(non2xx.group(1)) if non2xx and not script else 0)
        errors += sum(int(sock.group(i)) for i in range(1, 5)) if sock else 0
        mixed = re.search(r"WRITTEN=(\d+) ERRORS=(\d+)", out)
        if mixed:
            written += int(mixed.group(1))
            errors += int(mixed.group(2))
    return rps, errors, written


def task_count(svc):
    return len(svc.call("GET", "/api/tasks"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(REPO, "build", "bin", "desktop-api"))
    parser.add_argument("--duration", type=int, default=10, help="seconds per wrk run")
    args = parser.parse_args()
    for tool in ("wrk", "psql", "sqlite3"):
        if not shutil.which(tool):
            sys.exit("%s is not installed" % tool)

    work = tempfile.mkdtemp(prefix="orvane-bench-pg-")
    state = os.path.join(work, "cluster.url")
    admin = subprocess.run([CLUSTER, "start", state], capture_output=True, text=True, check=True).stdout.strip()
    script = os.path.join(work, "mixed.lua")
    with open(script, "w") as f:
        f.write(MIXED)
    opened = []
    try:
        def database(name):
            subprocess.run(["psql", "-q", admin, "-c", "CREATE DATABASE " + name], check=True, capture_output=True)
            return admin.replace("/postgres?", "/%s?" % name)

        # Start to PORT= on an existing PostgreSQL database (schema already there).
        url = database("orvane_start")
        Hosted(args.binary, url).close()
        starts = []
        for _ in range(5):
            svc = Hosted(args.binary, url)
            starts.append(svc.start_ms)
            svc.close()
        start_ms = statistics.median(starts)

        configs = []
        sqlite = Hosted(args.binary)
        opened.append(sqlite)
        configs.append(("SQLite, 1 instance", [sqlite]))
        one = Hosted(args.binary, database("orvane_one"))
        opened.append(one)
        configs.append(("PostgreSQL, 1 instance", [one]))
        shared = database("orvane_two")
        two = [Hosted(args.binary, shared), Hosted(args.binary, shared)]
        opened += two
        configs.append(("PostgreSQL, 2 instances", two))

        token = secrets.token_urlsafe(32)
        for _, instances in configs:
            instances[0].sign_in_directly(token)
            for svc in instances[1:]:
                svc.cookie = instances[0].cookie
            tasks_bench.seed(instances[0])

        print("load average: %.1f" % os.getloadavg()[0])
        print("%-26s %14s %14s %8s %12s" % ("configuration", "reads req/s", "mixed req/s", "errors", "lost writes"))
        results = {}
        for name, instances in configs:
            reads, read_errors, _ = wrk(instances, 64, args.duration)
            before = task_count(instances[0])
            mixed, mixed_errors, written = wrk(instances, 64, args.duration, script)
            # wrk stops with requests in flight: those may be stored without wrk seeing the 201,
            # so the store may hold more than counted, never fewer.
            lost = max(0, before + written - task_count(instances[-1]))
            results[name] = (reads, read_errors + mixed_errors, lost)
            print("%-26s %14.0f %14.0f %8d %12d" % (name, reads, mixed, read_errors + mixed_errors, lost))
        ratio = results["PostgreSQL, 1 instance"][0] / results["SQLite, 1 instance"][0]
        print("PostgreSQL / SQLite reads at one instance: %.2f" % ratio)
        print("start to PORT= with PostgreSQL: %.1f ms (median of 5)" % start_ms)
        ok = ratio >= 0.5 and start_ms < 100 and all(e == 0 and l == 0 for _, e, l in results.values())
        print("budgets: %s" % ("met" if ok else "NOT met"))
        return 0 if ok else 1
    finally:
        for svc in opened:
            svc.close()
        subprocess.run([CLUSTER, "stop", state], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
