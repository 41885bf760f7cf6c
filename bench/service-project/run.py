#!/usr/bin/env python3
"""The portable project file and the setup wizard's calls, on the real desktop-api.

1. Export and import of a project of 1,000 tasks and 500 journal entries (with sections,
   milestones, links, exceptions, a baseline, risks, criteria, checklist and a document):
   GET /api/project-export and POST /api/project-import, median and worst of several runs.
2. The setup wizard's three calls on a fresh account: PUT /api/project-settings, POST
   /api/gantt-import of a 300-task plan, POST /api/evaluation-criteria/import of 40 criteria,
   summed per run (the default sections' seeding, sent without waiting, is timed apart).

Usage: bench/service-project/run.py [--binary build/bin/desktop-api] [--runs 7]
Budgets: export and import under 1 s each; the wizard's calls under 500 ms in total.
"""

import argparse
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.service import Service, add_binary_option, require_binary, working_days  # noqa: E402


def moment(day, hour=8):
    return "%sT%02d:00:00.000Z" % (day, hour)


def project_file(tasks=1000, journal=500):
    days = working_days(60)
    phases = ["initialisation", "conception", "realisation", "realisation", "deploiement", "cloture"]
    names = ["Analyse", "Conception", "Réalisation", "Tests", "Documentation", "Présentation"]
    file = {
        "formatVersion": 1,
        "exportedAt": moment(days[-1]),
        "projet": {
            "nom": "Banc d'essai", "candidat": "Léa Martin", "companyName": "Atelier SA",
            "dateDebut": days[0], "dateFin": days[-1], "methodology": "hermes", "totalHours": 90,
            "workingHours": {"morning": {"start": "08:00", "end": "12:00"},
                             "afternoon": {"start": "13:00", "end": "17:00"},
                             "breaks": [{"start": "10:00", "duration": 15, "label": "Pause matin"}]},
            "excludedDays": [0, 6], "updatedAt": moment(days[0]),
        },
        "planning": {
            "phases": [{"id": i + 1, "name": n, "phase": phases[i], "order": i, "createdAt": moment(days[0])}
                       for i, n in enumerate(names)],
            "taches": [], "jalons": [], "dependances": [], "exceptions": [], "joursMaladie": [], "baselines": [],
        },
        "journal": [], "risques": [], "categoriesRisques": [], "evaluation": {"criteres": []}, "checklist": [],
        "documents": [],
    }
    planning = file["planning"]
    for i in range(5):
        planning["jalons"].append({"id": i + 1, "name": "Jalon %d" % (i + 1), "date": days[12 * i + 11],
                                   "description": None, "color": "#2563eb"})
    for i in range(tasks):
        first = (i * 7) % len(days)
        last = min(len(days) - 1, first + (i % 4))
        recurring = i % 50 == 0
        planning["taches"].append({
            "id": i + 1, "sectionId": i % len(names) + 1,
            "title": "Tâche %d — %s" % (i + 1, ["analyse", "maquette", "code", "tests", "rapport"][i % 5]),
            "description": "Détails de la tâche %d" % (i + 1) if i % 3 == 0 else None,
            "status": ["todo", "in_progress", "blocked", "done"][i % 4],
            "priority": ["low", "medium", "high", "critical"][i % 4],
            "startDate": days[first], "endDate": days[last], "startTime": None if i % 3 else "08:00",
            "estimatedMinutes": 60 + (i % 8) * 45, "progress": (i * 5) % 100 if i % 4 != 3 else 100,
            "assignee": "Léa Martin" if i % 2 else None, "isMilestone": False, "isRecurring": recurring,
            "recurrenceRule": "daily" if recurring else None, "order": i // len(names),
            "milestoneId": i // 200 + 1 if i % 200 == 199 else None,
            "createdAt": moment(days[0]), "updatedAt": moment(days[first]),
        })
        if i % 50 == 0:
            planning["exceptions"].append({"id": len(planning["exceptions"]) + 1, "taskId": i + 1,
                                           "date": days[first], "type": "skip"})
    # Chains of links inside each block of ten tasks.
    for i in range(tasks):
        if i % 10:
            planning["dependances"].append({"id": len(planning["dependances"]) + 1, "taskId": i + 1,
                                            "dependsOnTaskId": i, "createdAt": moment(days[0])})
    planning["joursMaladie"] = [{"id": 1, "date": days[5], "createdAt": moment(days[5])}]
    planning["baselines"] = [{"id": 1, "name": "Plan initial", "createdAt": moment(days[0]), "tasks": [
        {"id": j + 1, "taskId": t["id"], "taskTitle": t["title"], "startDate": t["startDate"],
         "endDate": t["endDate"], "startTime": t["startTime"], "estimatedMinutes": t["estimatedMinutes"],
         "progress": 0} for j, t in enumerate(planning["taches"])]}]
    for i in range(journal):
        day = days[i % len(days)]
        file["journal"].append({
            "id": i + 1, "date": day,
            "content": "Travail du jour %d : analyse, développement et tests de la fonctionnalité %d." % (i, i % 40),
            "durationMinutes": 30 + (i % 8) * 30, "startTime": "08:00" if i % 2 else None,
            "phase": phases[i % len(phases)], "difficulties": "Aucune" if i % 5 == 0 else None,
            "problems": None, "solutions": None, "nextSteps": "Suite %d" % i, "helpReceived": None,
            "visaChecked": i % 3 == 0, "visaDate": day if i % 3 == 0 else None,
            "createdAt": moment(day, 17), "updatedAt": moment(day, 17),
        })
    file["categoriesRisques"] = [{"id": i + 1, "name": n, "createdAt": moment(days[0])}
                                 for i, n in enumerate(["Technique", "Projet", "Organisationnel"])]
    for i in range(20):
        file["risques"].append({
            "id": i + 1, "riskNumber": i + 1, "title": "Risque %d" % (i + 1),
            "category": ["Technique", "Projet", "Organisationnel"][i % 3], "description": None,
            "beforeSeverity": "Indésirable", "beforeLikelihood": "Possible", "mitigationStrategy": "Plan B",
            "afterSeverity": "Tolérable", "afterLikelihood": "Improbable", "canContinue": "Oui", "order": i,
        })
    file["evaluation"]["criteres"] = criteria(40, links=True)
    file["checklist"] = [{"id": i + 1, "label": "Livrable %d" % (i + 1), "description": None, "status": "todo",
                          "isDone": False, "plannedDate": days[-1], "actualDate": None, "order": i}
                         for i in range(10)]
    file["documents"] = [{
        "id": 1, "title": "Rapport TPI", "type": "rapport", "status": "draft",
        "sections": [{"id": j + 1, "title": "Chapitre %d" % (j + 1), "content": "<p>%s</p>" % ("Texte. " * 400),
                      "minChars": 500, "maxChars": 5000, "order": j} for j in range(12)],
        "versions": [{"id": 1, "versionNumber": 1, "createdAt": moment(days[10]),
                      "sections": [{"sectionId": j + 1, "title": "Chapitre %d" % (j + 1),
                                    "content": "<p>Ancien</p>", "order": j} for j in range(12)]}],
    }]
    return file


def criteria(count, links=False):
    cats = [("A-", "dco"), ("Doc-", "documentation"), ("EP-", "presentation")]
    out = []
    for i in range(count):
        prefix, category = cats[i % 3]
        c = {"code": "%s%d" % (prefix, i + 1), "category": category, "title": "Critère %d" % (i + 1),
             "description": "Ce qui est évalué pour le critère %d." % (i + 1),
             "indicator": "0 : non atteint\n1 : partiel\n2 : atteint\n3 : dépassé", "maxPoints": 3, "order": i}
        if links:
            c["id"] = i + 1
            c["linkedTaskIds"] = [i + 1, i + 101]
        out.append(c)
    return out


def gantt_plan(tasks=300):
    days = working_days(45)
    sections = [{"name": n, "phase": p, "order": i} for i, (n, p) in enumerate(
        [("Analyse", "initialisation"), ("Conception", "conception"), ("Réalisation", "realisation"),
         ("Tests", "realisation"), ("Documentation", "deploiement"), ("Présentation", "cloture")])]
    rows = []
    for i in range(tasks):
        first = (i * 3) % len(days)
        milestone = i % 60 == 59
        rows.append({"sectionIndex": i % len(sections), "title": "Tâche importée %d" % (i + 1),
                     "startDate": days[first], "endDate": days[first if milestone else min(len(days) - 1, first + 2)],
                     "isMilestone": milestone, "progress": (i * 7) % 100, "assignee": None,
                     "status": "todo", "estimatedMinutes": 0 if milestone else 240, "order": i})
    return {"mode": "replace", "sections": sections, "tasks": rows}


def summary(values):
    return "median %7.1f ms, worst %7.1f ms" % (statistics.median(values) * 1000, max(values) * 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_binary_option(parser)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    require_binary(args.binary)

    svc = Service(args.binary)
    try:
        print("load average: %.1f" % os.getloadavg()[0])
        body = json.dumps(project_file()).encode()
        imports, exports = [], []
        size = 0
        for _ in range(args.runs):
            _, seconds, payload = svc.request("POST", "/api/project-import", raw=body)
            imports.append(seconds)
            counts = json.loads(payload)["imported"]
            _, seconds, payload = svc.request("GET", "/api/project-export")
            exports.append(seconds)
            size = len(payload)
        exported = json.loads(payload)
        print("project: %d tasks, %d journal entries, %d links; file %d KB (sent %d KB)" % (
            counts["taches"], counts["journal"], counts["dependances"], size // 1024, len(body) // 1024))
        assert len(exported["planning"]["taches"]) == 1000 and len(exported["journal"]) == 500
        print("POST /api/project-import  %s" % summary(imports))
        print("GET  /api/project-export  %s" % summary(exports))

        wizard, seeds = [], []
        gantt_available = True
        settings = {"projectName": "Projet du wizard", "candidateName": "Léa Martin", "companyName": "Atelier SA",
                    "startDate": "2026-03-02", "endDate": "2026-05-01", "methodology": "iperka",
                    "workingHours": {"morning": {"start": "07:30", "end": "11:50"},
                                     "afternoon": {"start": "12:45", "end": "17:00"},
                                     "breaks": [{"start": "10:00", "duration": 20, "label": "Pause matin"},
                                                {"start": "14:30", "duration": 15, "label": "Pause après-midi"}]}}
        plan = json.dumps(gantt_plan()).encode()
        wizard_criteria = {"criteria": criteria(40)}
        for _ in range(args.runs):
            svc.request("DELETE", "/api/account")  # a fresh local account, as on a first start
            _, put_s, _ = svc.request("PUT", "/api/project-settings", settings)
            _, seed_s, _ = svc.request("POST", "/api/sections/seed-defaults?methodology=iperka")
            status, gantt_s, payload = svc.request("POST", "/api/gantt-import", raw=plan, allow=(404, 405))
            if status in (404, 405):
                gantt_available = False
                gantt_s = 0.0
            _, crit_s, _ = svc.request("POST", "/api/evaluation-criteria/import", wizard_criteria)
            wizard.append(put_s + gantt_s + crit_s)
            seeds.append(seed_s)
        print("wizard: settings + %s + 40 criteria  %s" % (
            "gantt-import of 300 tasks" if gantt_available else "(gantt-import NOT AVAILABLE in this binary)",
            summary(wizard)))
        print("wizard: default sections (not awaited)  %s" % summary(seeds))
        ok = (statistics.median(imports) < 1.0 and statistics.median(exports) < 1.0
              and statistics.median(wizard) < 0.5)
        print("budgets (import and export < 1 s, wizard < 500 ms, medians): %s%s" % (
            "met" if ok else "NOT met", "" if gantt_available else " (without gantt-import)"))
        return 0 if ok else 1
    finally:
        svc.close()


if __name__ == "__main__":
    sys.exit(main())
