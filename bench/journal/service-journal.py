#!/usr/bin/env python3
"""The work journal on the real desktop-api, with 2,000 realistic entries.

1. POST /api/journal/import-json of the 2,000 entries (once, on a fresh journal).
2. GET /api/journal (the history's read), GET /api/journal/export-json: median and worst.

Usage: bench/journal/service-journal.py [--binary build/bin/desktop-api] [--runs 15]
"""

import argparse
import os
import statistics
import sys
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
    args = parser.parse_args()
    require_binary(args.binary)

    svc = Service(args.binary)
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
    finally:
        svc.close()


if __name__ == "__main__":
    main()
