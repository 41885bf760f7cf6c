#!/usr/bin/env python3
"""The risk register's PDF made by the service: starts the real desktop-api on a fresh data folder,
seeds 500 risks whose description and strategy hold 400 characters each through the API, then
asks for GET /api/risks/export-pdf several times and prints the median, the spread, the pages and
the size.

Usage: bench/risks-export/service-risks-pdf.py [--binary build/bin/desktop-api] [--runs 9] [--save file.pdf]
Budget: median under 1 s.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.pdf_export import run_pdf_bench  # noqa: E402
from support.service import working_days  # noqa: E402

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


def main():
    run_pdf_bench("Risk register PDF of %d risks" % RISKS, "/api/risks/export-pdf", seed)


if __name__ == "__main__":
    main()
