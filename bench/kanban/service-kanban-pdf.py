#!/usr/bin/env python3
"""The Kanban board's PDF made by the service: starts the real desktop-api on a fresh data folder,
seeds 1,000 tasks over 20 sections with dependencies through the API, then asks for
GET /api/tasks/export-kanban-pdf several times and prints the median, the spread, the pages and
the size.

Usage: bench/kanban/service-kanban-pdf.py [--binary build/bin/desktop-api] [--runs 9] [--save file.pdf]
Budget: median under 1 s.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.service import Service, add_binary_option, require_binary, working_days  # noqa: E402

TASKS = 1000
SECTIONS = 20


def seed(svc):
    days = working_days(60)
    svc.call("PUT", "/api/project-settings", {
        "projectName": "Banc d'essai du Kanban", "candidateName": "Léa Martin", "companyName": "Atelier SA",
        "startDate": days[0], "endDate": days[-1], "methodology": "hermes",
    })
    sections = [svc.call("POST", "/api/sections", {"name": "Section %02d — réalisation" % (i + 1), "phase": "realisation"})["id"]
                for i in range(SECTIONS)]
    ids = []
    for i in range(TASKS):
        first = (i * 7) % len(days)
        last = min(len(days) - 1, first + (i % 4))
        status = ["todo", "in_progress", "blocked", "done"][i % 4]
        ids.append(svc.call("POST", "/api/tasks", {
            "title": "Tâche %d — %s" % (i + 1, ["analyse du besoin", "maquette de l'écran", "code", "tests",
                                                 "rédaction du rapport"][i % 5]),
            "sectionId": sections[i % SECTIONS], "status": status,
            "priority": ["low", "medium", "high", "critical"][i % 4],
            "startDate": days[first], "endDate": days[last], "estimatedMinutes": 60 + (i % 8) * 45,
            "progress": 100 if status == "done" else (i * 5) % 100,
        })["id"])
    # Each task of the second half waits for one of the first: acyclic, many unfinished.
    for i in range(TASKS // 2, TASKS, 2):
        svc.call("POST", "/api/task-dependencies", {"taskId": ids[i], "dependsOnTaskId": ids[i - TASKS // 2]})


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
            _, seconds, pdf = svc.request("GET", "/api/tasks/export-kanban-pdf")
            times.append(seconds * 1000)
        first, rest = times[0], times[1:]  # the first also loads the fonts
        pages = page_count(pdf)
        print("Kanban PDF of %d tasks: median %.0f ms (min %.0f, max %.0f, first call %.0f ms), %d bytes, %s pages"
              % (TASKS, statistics.median(rest), min(rest), max(rest), first, len(pdf), pages))
        if args.save:
            with open(args.save, "wb") as f:
                f.write(pdf)
        print("budget: median under 1000 ms —", "OK" if statistics.median(rest) < 1000 else "OVER")
    finally:
        svc.close()


if __name__ == "__main__":
    main()
