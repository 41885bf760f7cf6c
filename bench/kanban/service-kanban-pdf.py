#!/usr/bin/env python3
"""The Kanban board's PDF made by the service: starts the real desktop-api on a fresh data folder,
seeds 1,000 tasks over 20 sections with dependencies through the API, then asks for
GET /api/tasks/export-kanban-pdf several times and prints the median, the spread, the pages and
the size.

Usage: bench/kanban/service-kanban-pdf.py [--binary build/bin/desktop-api] [--runs 9] [--save file.pdf]
Budget: median under 1 s.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.pdf_export import run_pdf_bench  # noqa: E402
from support.service import working_days  # noqa: E402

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


def main():
    run_pdf_bench("Kanban PDF of %d tasks" % TASKS, "/api/tasks/export-kanban-pdf", seed)


if __name__ == "__main__":
    main()
