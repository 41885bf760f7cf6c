#!/usr/bin/env python3
"""The risk register's PDF made by the service: starts the real desktop-api on a fresh data folder,
seeds 500 risks whose description and strategy hold 400 characters each through the API, then
asks for GET /api/risks/export-pdf several times and prints the median, the spread, the pages and
the size.

Usage: bench/risks-export/service-risks-pdf.py [--binary build/bin/desktop-api] [--runs 9] [--save file.pdf]
Budget: median under 1 s.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.service import Service, add_binary_option, require_binary, working_days  # noqa: E402

RISKS = 500
SEVERITIES = ["Acceptable", "Tolérable", "Indésirable", "Intolérable"]
LIKELIHOODS = ["Improbable", "Possible", "Probable"]
CATEGORIES = ["Fonctionnel", "Technique", "Sécurité", "Organisationnel", "Qualité", "Conformité/LPD", "Projet"]


def text(seed, words):
    out = "%d." % seed
    i = 0
    while len(out) < 400:
        out += " " + words[(seed + i) % len(words)]
        i += 1
    return out[:400]


def seed(svc):
    days = working_days(60)
    svc.call("PUT", "/api/project-settings", {
        "projectName": "Banc d'essai des risques", "candidateName": "Léa Martin", "companyName": "Atelier SA",
        "startDate": days[0], "endDate": days[-1], "methodology": "hermes",
    })
    words = ["serveur", "indisponible", "données", "sauvegarde", "délai", "équipe", "absence", "réseau",
             "sécurité", "formation", "budget", "matériel", "contrôle", "procédure", "qualité", "vérifiée"]
    for i in range(RISKS):
        svc.call("POST", "/api/risks", {
            "title": "Risque %d : %s" % (i + 1, words[i % len(words)]),
            "category": CATEGORIES[i % len(CATEGORIES)],
            "description": text(i, words),
            "beforeSeverity": SEVERITIES[i % 4], "beforeLikelihood": LIKELIHOODS[i % 3],
            "mitigationStrategy": text(i + 7, words),
            "afterSeverity": SEVERITIES[(i + 1) % 4], "afterLikelihood": LIKELIHOODS[(i + 2) % 3],
            "canContinue": "Oui" if i % 5 else "Non",
        })


def page_count(pdf):
    """Pages as pdfinfo reads them ("?" without poppler-utils)."""
    with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
        f.write(pdf)
        f.flush()
        try:
            info = subprocess.run(["pdfinfo", f.name], capture_output=True, text=True, check=True).stdout
        except (OSError, subprocess.CalledProcessError):
            return "?"
    match = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return match.group(1) if match else "?"


def main():
    parser = argparse.ArgumentParser()
    add_binary_option(parser)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--save", help="keep the last PDF at this path")
    args = parser.parse_args()
    require_binary(args.binary)
    svc = Service(args.binary)
    try:
        seed(svc)
        times, pdf = [], b""
        for _ in range(args.runs + 1):
            _, seconds, pdf = svc.request("GET", "/api/risks/export-pdf")
            times.append(seconds * 1000)
        first, rest = times[0], times[1:]  # the first also loads the fonts
        pages = page_count(pdf)
        print("Risk register PDF of %d risks: median %.0f ms (min %.0f, max %.0f, first call %.0f ms), %d bytes, %s pages"
              % (RISKS, statistics.median(rest), min(rest), max(rest), first, len(pdf), pages))
        if args.save:
            with open(args.save, "wb") as f:
                f.write(pdf)
        print("budget: median under 1000 ms —", "OK" if statistics.median(rest) < 1000 else "OVER")
    finally:
        svc.close()


if __name__ == "__main__":
    main()
