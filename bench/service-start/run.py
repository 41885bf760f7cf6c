#!/usr/bin/env python3
"""Start-up time of desktop-api (process start to the PORT= line, on an existing data folder)
and latency/throughput of GET /api/project-settings on loopback at 1 and 64 connections."""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINARY = os.path.join(ROOT, "build", "bin", "desktop-api")
SECRET = "bench-secret-0123456789-abcdefghijklmnop"


def start(data_dir):
    env = {
        "IS_DESKTOP": "true",
        "DATA_DIR": data_dir,
        "UPLOADS_DIR": os.path.join(data_dir, "uploads"),
        "DIST_PATH": os.path.join(data_dir, "dist"),
        "ORVANE_DESKTOP_SECRET": SECRET,
        "NODE_ENV": "production",
        "PATH": os.environ.get("PATH", ""),
    }
    t0 = time.perf_counter()
    proc = subprocess.Popen([BINARY], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = proc.stdout.readline().decode()
    elapsed = time.perf_counter() - t0
    match = re.match(r"PORT=(\d+)\n", line)
    if not match:
        proc.kill()
        sys.exit("no PORT= line: %r" % line)
    return proc, int(match.group(1)), elapsed


def stop(proc):
    proc.terminate()
    proc.wait(timeout=10)


def put_settings(port):
    body = (b'{"projectName":"Banc","candidateName":"Mesure","companyName":"Orvane",'
            b'"startDate":"2026-03-02","endDate":"2026-05-29"}')
    req = urllib.request.Request(
        "http://127.0.0.1:%d/api/project-settings" % port, data=body, method="PUT",
        headers={"Content-Type": "application/json", "Cookie": "orvane_desktop=" + SECRET,
                 "Origin": "http://127.0.0.1:%d" % port})
    urllib.request.urlopen(req).read()


def wrk(port, connections):
    out = subprocess.run(
        ["wrk", "-t", "2" if connections > 1 else "1", "-c", str(connections), "-d", "5s", "--latency",
         "-H", "Cookie: orvane_desktop=" + SECRET,
         "http://127.0.0.1:%d/api/project-settings" % port],
        capture_output=True, text=True, check=True).stdout
    latency = dict(re.findall(r"^\s+(50|99)%\s+(\S+)", out, re.M))
    rps = re.search(r"Requests/sec:\s+(\S+)", out).group(1)
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)|Socket errors: (.*)", out)
    return latency.get("50"), latency.get("99"), rps, errors.group(0) if errors else "none"


def main():
    if not os.path.exists(BINARY):
        sys.exit("build first: make build")
    data_dir = tempfile.mkdtemp(prefix="orvane-bench-")
    try:
        proc, port, _ = start(data_dir)  # first start creates the database
        put_settings(port)
        stop(proc)
        times = []
        for _ in range(20):
            proc, port, elapsed = start(data_dir)
            times.append(elapsed * 1000)
            stop(proc)
        print("start to PORT= line (existing data folder, 20 runs): median %.1f ms, min %.1f ms, max %.1f ms"
              % (statistics.median(times), min(times), max(times)))
        proc, port, _ = start(data_dir)
        try:
            if shutil.which("wrk") is None:
                sys.exit("wrk is not installed (scripts/setup installs it)")
            for connections in (1, 64):
                p50, p99, rps, errors = wrk(port, connections)
                print("GET /api/project-settings, %d connection(s): median %s, p99 %s, %s req/s, errors: %s"
                      % (connections, p50, p99, rps, errors))
        finally:
            stop(proc)
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
