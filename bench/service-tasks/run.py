#!/usr/bin/env python3
"""GET /api/tasks under load: starts the real desktop-api on a fresh data folder, seeds a plan of
1,000 tasks over 60 working days through the API, then measures the list with wrk at 1, 64 and
200 connections and prints median / p99 latency and requests per second.

Usage: bench/service-tasks/run.py [--binary build/bin/desktop-api] [--duration 10]
Budget: median under 2 ms at one connection; no error (non-200 answer, broken connection or
an answer slower than 30 s) at any level.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.service import Service, add_binary_option, require_binary, working_days  # noqa: E402

TASKS = 1000


def seed(svc):
    days = working_days(60)
    svc.call("PUT", "/api/project-settings", {
        "projectName": "Banc d'essai", "candidateName": "Léa Martin", "companyName": "Atelier SA",
        "startDate": days[0], "endDate": days[-1], "methodology": "hermes",
    })
    svc.call("POST", "/api/sections/seed-defaults?methodology=hermes")
    sections = [s["id"] for s in svc.call("GET", "/api/sections")]
    started = time.perf_counter()
    for i in range(TASKS):
        first = (i * 7) % len(days)
        last = min(len(days) - 1, first + (i % 4))
        svc.call("POST", "/api/tasks", {
            "title": "Tâche %d — %s" % (i + 1, ["analyse", "maquette", "code", "tests", "rapport"][i % 5]),
            "sectionId": sections[i % len(sections)],
            "status": ["todo", "in_progress", "blocked", "done"][i % 4],
            "priority": ["low", "medium", "high", "critical"][i % 4],
            "startDate": days[first], "endDate": days[last],
            "startTime": None if i % 3 else "08:00",
            "estimatedMinutes": 60 + (i % 8) * 45, "progress": (i * 5) % 100,
            "assignee": "Léa Martin" if i % 2 else None,
            "isMilestone": False, "isRecurring": i % 50 == 0,
        })
    seconds = time.perf_counter() - started
    count = len(svc.call("GET", "/api/tasks"))
    print("seeded %d tasks over %d working days (%.0f creations/s)" % (count, len(days), TASKS / seconds))


def to_ms(text):
    value, unit = float(re.match(r"[\d.]+", text).group()), re.search(r"[a-z]+$", text).group()
    return value * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]


def cpu_seconds(pid):
    # utime + stime of the service, in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_wrk(svc, connections, duration):
    threads = min(connections, 2)
    cpu_before = cpu_seconds(svc.proc.pid)
    out = subprocess.run(
        ["wrk", "-t%d" % threads, "-c%d" % connections, "-d%ds" % duration, "--latency", "--timeout", "30s",
         "-H", "Cookie: " + svc.cookie, "http://127.0.0.1:%d/api/tasks" % svc.port],
        capture_output=True, text=True, check=True).stdout
    p50 = re.search(r"^\s+50%\s+(\S+)", out, re.M).group(1)
    p99 = re.search(r"^\s+99%\s+(\S+)", out, re.M).group(1)
    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    requests = int(re.search(r"(\d+) requests in", out).group(1))
    cpu_ms = (cpu_seconds(svc.proc.pid) - cpu_before) * 1000 / max(1, requests)
    non2xx = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", out)
    socket_errors = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", out)
    return {
        "connections": connections, "median_ms": to_ms(p50), "p99_ms": to_ms(p99), "rps": rps,
        # A refused or broken connection counts as an error; so does any answer but 200.
        "errors": (int(non2xx.group(1)) if non2xx else 0)
        + (sum(int(socket_errors.group(i)) for i in range(1, 5)) if socket_errors else 0),
        "cpu_ms": cpu_ms, "socket_errors": socket_errors.group(0) if socket_errors else "none",
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_binary_option(parser)
    parser.add_argument("--duration", type=int, default=10, help="seconds per wrk run")
    args = parser.parse_args()
    if not shutil.which("wrk"):
        sys.exit("wrk is not installed (Debian package wrk)")
    require_binary(args.binary)

    svc = Service(args.binary)
    try:
        seed(svc)
        body = subprocess.run(["curl", "-s", "-H", "Cookie: " + svc.cookie,
                               "http://127.0.0.1:%d/api/tasks" % svc.port], capture_output=True).stdout
        print("answer size: %d bytes" % len(body))
        # Service CPU time per request does not depend on what else runs on the machine; the
        # latencies do, so the load average is printed with them.
        print("load average: %.1f" % os.getloadavg()[0])
        print("%-12s %12s %12s %12s %14s %8s  %s" % ("connections", "median (ms)", "p99 (ms)", "requests/s",
                                                      "CPU/req (ms)", "errors", "socket errors"))
        results = []
        for connections in (1, 64, 200):
            r = run_wrk(svc, connections, args.duration)
            results.append(r)
            print("%-12d %12.3f %12.3f %12.0f %14.3f %8d  %s" % (
                r["connections"], r["median_ms"], r["p99_ms"], r["rps"], r["cpu_ms"], r["errors"], r["socket_errors"]))
        ok = results[0]["median_ms"] < 2.0 and all(r["errors"] == 0 for r in results)
        print("budget (median < 2 ms at 1 connection, no error): %s" % ("met" if ok else "NOT met"))
        return 0 if ok else 1
    finally:
        svc.close()


if __name__ == "__main__":
    sys.exit(main())
