"""The real desktop-api for a benchmark: started in desktop mode on a fresh data folder, called
with the local session's cookie, stopped and cleaned up afterwards."""

import datetime
import http.client
import json
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
START = datetime.date(2026, 3, 2)  # a Monday


def working_days(count):
    """The first `count` weekdays from START, as "yyyy-mm-dd"."""
    days, d = [], START
    while len(days) < count:
        if d.weekday() < 5:
            days.append(d.isoformat())
        d += datetime.timedelta(days=1)
    return days


def add_binary_option(parser):
    parser.add_argument("--binary", default=os.path.join(REPO, "build", "bin", "desktop-api"))


def require_binary(path):
    if not os.path.exists(path):
        sys.exit("no service binary at %s (build it first, or pass --binary)" % path)


class Service:
    def __init__(self, binary, extra_env=None):
        self.tmp = tempfile.mkdtemp(prefix="orvane-bench-")
        self.secret = secrets.token_urlsafe(32)
        dist = os.path.join(self.tmp, "dist")
        os.makedirs(dist)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DATA_DIR": os.path.join(self.tmp, "data"),
            "UPLOADS_DIR": os.path.join(self.tmp, "data", "uploads"),
            "DIST_PATH": dist,
            "IS_DESKTOP": "true",
            "NODE_ENV": "production",
            "DISABLE_ENCRYPTION": "false",
            "ORVANE_DESKTOP_SECRET": self.secret,
        }
        env.update(extra_env or {})
        # The request log goes to standard error; a file keeps it from blocking the service.
        self.log = open(os.path.join(self.tmp, "service.log"), "wb")
        self.proc = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=self.log)
        line = self.proc.stdout.readline().decode().strip()
        if not line.startswith("PORT="):
            self.close()
            sys.exit("the service did not announce its port: %r" % line)
        self.port = int(line[5:])
        self.cookie = "orvane_desktop=" + self.secret
        self.conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)

    def request(self, method, path, body=None, raw=None, allow=()):
        """Returns (status, seconds, payload bytes); exits on an unexpected status."""
        headers = {"Cookie": self.cookie}
        data = raw
        if body is not None:
            data = json.dumps(body).encode()
        if data is not None:
            headers["Content-Type"] = "application/json"
        started = time.perf_counter()
        self.conn.request(method, path, body=data, headers=headers)
        res = self.conn.getresponse()
        payload = res.read()
        seconds = time.perf_counter() - started
        if res.status >= 300 and res.status not in allow:
            sys.exit("%s %s answered %d: %s" % (method, path, res.status, payload[:300]))
        return res.status, seconds, payload

    def call(self, method, path, body=None):
        """The decoded JSON answer (None when empty); exits on a status of 300 or more."""
        payload = self.request(method, path, body)[2]
        return json.loads(payload) if payload else None

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
