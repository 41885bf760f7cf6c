#!/usr/bin/env python3
"""The work journal on the real desktop-api, with 2,000 realistic entries.

1. POST /api/journal/import-json of the 2,000 entries (once, on a fresh journal).
2. GET /api/journal (the history's read), GET /api/journal/export-json: median and worst.
3. GET /api/journal/export-pdf and GET /api/journal/export-timestamped-pdf, the second against
   a time-stamping authority on this machine (the openssl tool answering each request), so
   the time measured is the service's own.

Usage: bench/journal/service-journal.py [--binary build/bin/desktop-api] [--runs 15] [--pdf-runs 5]
Budget: each PDF under 3 s.
"""

import argparse
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.service import Service, add_binary_option, require_binary, working_days  # noqa: E402

PHASES = ["initialisation", "conception", "realisation", "deploiement", "cloture", None]
TASKS = ["l'analyse du cahier des charges", "les maquettes de l'interface", "le modèle de données",
         "l'écran de saisie des stocks", "les tests d'intégration", "la documentation technique",
         "la revue de code avec le formateur", "le déploiement sur le serveur de test", "le rapport de TPI"]
DETAILS = ["Les règles de calcul ont été validées avec le chef de projet.",
           "Plusieurs cas limites ont été ajoutés aux tests (dates, accents, montants négatifs).",
           "La structure du rapport suit maintenant le canevas de l'école.",
           "Le serveur de test a été réinstallé après une mise à jour manquée."]


def realistic_entries(count=2000):
    """About eight blocks a working day over a year, with texts of the lengths people write."""
    days = working_days(count // 8 + 1)
    entries = []
    for i in range(count):
        day = days[i // 8]
        block = i % 8
        hour = 7 + block + (1 if block >= 4 else 0)
        text = "Travail sur %s. %s" % (TASKS[i % len(TASKS)], " ".join(DETAILS[: 1 + i % len(DETAILS)]))
        entries.append({
            "date": day,
            "content": text,
            "durationMinutes": [45, 60, 30, 90, 50, 75, 40, 55][block],
            "startTime": "%02d:%02d" % (hour, (i * 5) % 60) if i % 6 else None,
            "phase": PHASES[i % len(PHASES)],
            "difficulties": "Dépendance à l'équipe réseau pour l'accès au serveur." if i % 7 == 0 else None,
            "problems": "Échec de la compilation après la mise à jour de la bibliothèque." if i % 11 == 0 else None,
            "solutions": "Version de la bibliothèque fixée et cache vidé." if i % 11 == 0 else None,
            "nextSteps": "Continuer %s demain." % TASKS[(i + 1) % len(TASKS)] if block == 7 else None,
            "helpReceived": "Formateur : relecture du plan (30 min)." if i % 13 == 0 else None,
            "visaChecked": i % 40 == 0,
            "visaDate": day if i % 40 == 0 else None,
        })
    return entries


TSA_CONFIG = """
[ tsa ]
default_tsa = bench_tsa
[ bench_tsa ]
dir = {dir}
serial = $dir/serial
crypto_device = builtin
signer_cert = $dir/tsa.pem
certs = $dir/ca.pem
signer_key = $dir/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
ess_cert_id_alg = sha256
"""


class LocalAuthority:
    """An RFC 3161 authority on a loopback port: each request is answered by `openssl ts -reply`
    with a CA and a time-stamping certificate made for the run."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="orvane-bench-tsa-")
        d = self.dir
        with open(os.path.join(d, "ext.cnf"), "w") as f:
            f.write("extendedKeyUsage=critical,timeStamping\nkeyUsage=critical,digitalSignature\n")
        run = lambda *args: subprocess.run(args, check=True, capture_output=True)
        run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
            "-days", "2", "-subj", "/CN=Bench CA", "-keyout", d + "/ca.key", "-out", d + "/ca.pem",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
        run("openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
            "-subj", "/CN=Bench TSA", "-keyout", d + "/tsa.key", "-out", d + "/tsa.csr")
        run("openssl", "x509", "-req", "-days", "2", "-in", d + "/tsa.csr", "-CA", d + "/ca.pem",
            "-CAkey", d + "/ca.key", "-CAcreateserial", "-extfile", d + "/ext.cnf", "-out", d + "/tsa.pem")
        with open(os.path.join(d, "serial"), "w") as f:
            f.write("01\n")
        with open(os.path.join(d, "tsa.cnf"), "w") as f:
            f.write(TSA_CONFIG.format(dir=d))
        lock = threading.Lock()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers["Content-Length"]))
                with lock:
                    with open(d + "/query.tsq", "wb") as f:
                        f.write(query)
                    run("openssl", "ts", "-reply", "-config", d + "/tsa.cnf", "-queryfile", d + "/query.tsq",
                        "-out", d + "/reply.tsr")
                    with open(d + "/reply.tsr", "rb") as f:
                        reply = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.env = {"TSA_URL": "http://127.0.0.1:%d/" % self.server.server_address[1],
                    "TSA_CA_FILE": d + "/ca.pem"}

    def close(self):
        self.server.shutdown()
        shutil.rmtree(self.dir, ignore_errors=True)


def timed(svc, method, path, runs, body=None):
    seconds = []
    size = 0
    for _ in range(runs):
        _, s, payload = svc.request(method, path, body)
        seconds.append(s * 1000)
        size = len(payload)
    return statistics.median(seconds), max(seconds), size


def main():
    parser = argparse.ArgumentParser()
    add_binary_option(parser)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--pdf-runs", type=int, default=5)
    args = parser.parse_args()
    require_binary(args.binary)

    authority = LocalAuthority()
    svc = Service(args.binary, authority.env)
    try:
        entries = realistic_entries()
        started = time.perf_counter()
        imported = svc.call("POST", "/api/journal/import-json", entries)
        print("import of %d entries: %.0f ms" % (imported["imported"], (time.perf_counter() - started) * 1000))
        assert imported["imported"] == 2000

        for label, path in [("GET /api/journal", "/api/journal"),
                            ("GET /api/journal/export-json", "/api/journal/export-json")]:
            median, worst, size = timed(svc, "GET", path, args.runs)
            print("%s: median %.1f ms, worst %.1f ms (%d KB)" % (label, median, worst, size // 1024))

        for label, path in [("standard PDF", "/api/journal/export-pdf"),
                            ("time-stamped PDF", "/api/journal/export-timestamped-pdf")]:
            median, worst, size = timed(svc, "GET", path, args.pdf_runs)
            print("%s: median %.0f ms, worst %.0f ms (%d KB)%s" % (
                label, median, worst, size // 1024, "" if median < 3000 else "  OVER THE 3 s BUDGET"))
    finally:
        svc.close()
        authority.close()


if __name__ == "__main__":
    main()
