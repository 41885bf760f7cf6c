#!/usr/bin/env python3
"""POST /api/gantt-import with a large planning: starts the real desktop-api on a fresh data
folder and imports 1,000 tasks over 60 working days (six sections, links, daily tasks with
exceptions, milestones) again and again, each import replacing the previous one, then prints the
median, the fastest and the slowest time of the call, and the time of one merge on top.

Usage: bench/gantt-import-export/service-import.py [--binary build/bin/desktop-api] [--runs 15]
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.service import Service, add_binary_option, require_binary, working_days  # noqa: E402

TASKS = 1000
SECTIONS = [("Analyse", "initialisation"), ("Conception", "conception"), ("Réalisation", "realisation"),
            ("Tests", "realisation"), ("Documentation", "deploiement"), ("Présentation", "cloture")]


def planning(mode):
    days = working_days(60)
    tasks, dependencies, exceptions = [], [], []
    for i in range(TASKS):
        section = i * len(SECTIONS) // TASKS  # sections follow each other through the project
        daily = i % 50 == 0
        first = (i * 7) % len(days)
        if daily:
            first = min(first, len(days) - 11)  # ten more days for it and its exceptions
        last = min(len(days) - 1, first + (10 if daily else i % 4))
        tasks.append({
            "sectionIndex": section,
            "title": "Tâche %d — %s" % (i + 1, ["analyse", "maquette", "code", "tests", "rapport"][i % 5]),
            "description": "Étape %d du projet" % (i + 1) if i % 3 == 0 else None,
            "startDate": days[first], "endDate": days[last],
            "isMilestone": False,
            "progress": (i * 5) % 100,
            "assignee": "Léa Martin" if i % 2 else None,
            "status": ["todo", "in_progress", "blocked", "done"][i % 4],
            "estimatedMinutes": 15 if daily else 60 + (i % 8) * 45,
            "order": i % 167,
            "startTime": "08:00" if daily or i % 3 == 0 else None,
            "priority": ["low", "medium", "high", "critical"][i % 4],
            "isRecurring": daily,
            "recurrenceRule": "daily" if daily else None,
            "milestoneIndex": (i // 400) if i % 100 == 99 else None,
        })
        # Chains inside each section: every third task waits for the one before it.
        if i % 3 == 0 and i > 0 and (i - 1) * len(SECTIONS) // TASKS == section:
            dependencies.append({"taskIndex": i, "dependsOnTaskIndex": i - 1})
        if daily:
            exceptions.append({"taskIndex": i, "date": days[first + 1], "type": "skip"})
            exceptions.append({"taskIndex": i, "date": days[first + 2], "type": "override", "title": "Point court",
                               "startTime": "09:00", "estimatedMinutes": 10, "status": "done", "progress": 100})
    milestones = [{"name": name, "date": days[d], "description": None, "color": "#f59e0b"}
                  for name, d in (("Revue de conception", 19), ("Démo", 39), ("Remise", 59))]
    return {
        "mode": mode,
        "sections": [{"name": n, "phase": p, "order": k} for k, (n, p) in enumerate(SECTIONS)],
        "tasks": tasks, "milestones": milestones, "dependencies": dependencies, "recurrenceExceptions": exceptions,
    }


def timed(svc, body):
    started = time.perf_counter()
    answer = svc.call("POST", "/api/gantt-import", body)
    return (time.perf_counter() - started) * 1000, answer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_binary_option(parser)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    require_binary(args.binary)

    svc = Service(args.binary)
    try:
        replace, merge = planning("replace"), planning("merge")
        first_ms, answer = timed(svc, replace)
        if answer["tasksCreated"] != TASKS:
            sys.exit("the import created %r tasks" % answer["tasksCreated"])
        times = [timed(svc, replace)[0] for _ in range(args.runs)]
        listed = len(svc.call("GET", "/api/tasks"))
        if listed != TASKS:
            sys.exit("after replacing, the planning holds %d tasks" % listed)
        merge_ms, merged = timed(svc, merge)
        print("planning: %d tasks, %d sections, %d links, %d exceptions, %d milestones" % (
            TASKS, len(SECTIONS), answer["dependenciesCreated"], answer["recurrenceExceptionsCreated"],
            answer["milestonesCreated"]))
        print("load average: %.1f" % os.getloadavg()[0])
        print("first import into an empty planning: %.1f ms" % first_ms)
        print("replace, %d runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms" % (
            len(times), statistics.median(times), min(times), max(times)))
        print("merge on top (sections reused: %d): %.1f ms" % (merged["sectionsReused"], merge_ms))
        return 0
    finally:
        svc.close()


if __name__ == "__main__":
    sys.exit(main())
