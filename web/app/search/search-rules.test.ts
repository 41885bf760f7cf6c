import { describe, expect, it } from "vitest";
import type { ChecklistItem, JournalEntry, Milestone, Task } from "../../records";
import { foldText } from "./fold";
import {
  anchorIndex,
  MAX_RESULTS,
  moveHighlight,
  noResultText,
  previewText,
  searchAll,
  type SearchList,
  type SearchLists,
  type SearchOutcome,
} from "./search-rules";

let nextId = 1;

function task(fields: Partial<Task>): Task {
  return {
    id: nextId++,
    title: "Tâche",
    sectionId: 1,
    sectionName: "Analyse",
    status: "todo",
    priority: "medium",
    startDate: "2026-03-02",
    endDate: "2026-03-02",
    startTime: null,
    estimatedMinutes: 60,
    progress: 0,
    assignee: null,
    isMilestone: false,
    isRecurring: false,
    recurrenceRule: null,
    order: 0,
    ...fields,
  };
}

function entry(fields: Partial<JournalEntry>): JournalEntry {
  return {
    id: nextId++,
    date: "2026-03-02",
    content: "Journée de travail",
    durationMinutes: 60,
    startTime: null,
    phase: null,
    difficulties: null,
    problems: null,
    solutions: null,
    nextSteps: null,
    helpReceived: null,
    visaChecked: false,
    visaDate: null,
    ...fields,
  };
}

function milestone(fields: Partial<Milestone>): Milestone {
  return { id: nextId++, name: "Jalon", date: "2026-03-13", description: null, color: "#2563eb", ...fields };
}

function deliverable(fields: Partial<ChecklistItem>): ChecklistItem {
  return {
    id: nextId++,
    label: "Livrable",
    description: null,
    status: "todo",
    isDone: false,
    plannedDate: null,
    actualDate: null,
    ...fields,
  };
}

const loaded = <T,>(data: T[]): SearchList<T> => ({ data, failed: false });

function lists(parts: Partial<{ tasks: Task[]; journal: JournalEntry[]; milestones: Milestone[]; checklist: ChecklistItem[] }>): SearchLists {
  return {
    tasks: loaded(parts.tasks ?? []),
    journal: loaded(parts.journal ?? []),
    milestones: loaded(parts.milestones ?? []),
    checklist: loaded(parts.checklist ?? []),
  };
}

function titles(outcome: SearchOutcome): string[] {
  if (outcome.kind !== "results") throw new Error(`expected results, got ${outcome.kind}`);
  return outcome.results.map((r) => r.title);
}

describe("folding", () => {
  it.each([
    ["ÉCHÉANCE", "echeance"],
    ["l'Échéance", "l'echeance"],
    ["Mise en Œuvre", "mise en oeuvre"],
    ["ex Æquo", "ex aequo"],
    ["Ça a été", "ca a ete"],
    ["e\u0301te\u0301", "ete"], // accents written as combining marks
    ["Noël à Zürich", "noel a zurich"],
    ["ǕŁØ ß", "ułø ß"], // letters without a canonical accent stay
    ["Ångström Ñandú Ţară", "angstrom nandu tara"],
    ["Ærø", "aerø"],
    ["plain ascii", "plain ascii"],
  ])("%s folds to %s", (text, folded) => {
    expect(foldText(text)).toBe(folded);
  });
});

describe("global search matching", () => {
  it.each([
    ["echeance", "l'échéance du rapport"],
    ["ÉCHÉANCE", "l'échéance du rapport"],
    ["heance", "l'échéance du rapport"],
    ["l'échéance", "l'échéance du rapport"],
    ["l'echeance", "l'Échéance du rapport"],
    ["échéance", "ECHEANCE DU RAPPORT"],
    ["oeuvre", "Mise en œuvre"],
    ["œuvre", "mise en oeuvre"],
    ["OEUVRE", "mise en Œuvre"],
    ["aequo", "classés ex æquo"],
    ["RAPPORT", "rédaction du rapport"],
    ["  rapport  ", "rédaction du rapport"],
    ["ort", "rédaction du rapport"],
  ])("%j finds a task titled %j", (query, title) => {
    expect(titles(searchAll(query, lists({ tasks: [task({ title })] })))).toEqual([title]);
  });

  it.each([
    ["echeances", "l'échéance"],
    ["rapport final", "rapport  final"],
    ["e\u0301e\u0301", "texte"], // folds to "ee"
  ])("%j does not find %j", (query, title) => {
    expect(titles(searchAll(query, lists({ tasks: [task({ title })] })))).toEqual([]);
  });

  it.each([["a"], [" a "], [""], ["   "], ["é"]])("%j asks for two characters", (query) => {
    expect(searchAll(query, lists({ tasks: [task({ title: "a a a" })] }))).toEqual({ kind: "hint" });
  });

  it("searches from two characters", () => {
    expect(titles(searchAll("ab", lists({ tasks: [task({ title: "Abonnement" })] })))).toEqual(["Abonnement"]);
  });

  it("never finds a match that runs from one field or record into the next", () => {
    const data = lists({
      tasks: [task({ title: "Préparer ab", sectionName: "cd suite" }), task({ title: "ef" }), task({ title: "gh fin" })],
    });
    expect(titles(searchAll("abcd", data))).toEqual([]);
    expect(titles(searchAll("efgh", data))).toEqual([]);
    expect(titles(searchAll("ab", data))).toEqual(["Préparer ab"]);
    expect(titles(searchAll("gh", data))).toEqual(["gh fin"]);
  });

  it("lists a record once however often it matches, and goes on with the next records", () => {
    const data = lists({
      journal: [
        entry({ content: "test test test", difficulties: "test", solutions: "test" }),
        entry({ content: "rien" }),
        entry({ content: "dernier test" }),
      ],
    });
    const outcome = searchAll("test", data);
    expect(outcome.kind === "results" && outcome.results.map((r) => r.subtitle)).toEqual(["test test test", "dernier test"]);
  });

  it("a query holding the separator character still follows the plain rule", () => {
    const data = lists({ tasks: [task({ title: "a\u0000b" }), task({ title: "a" }), task({ title: "b" })] });
    expect(titles(searchAll("a\u0000b", data))).toEqual(["a\u0000b"]);
  });

  it("a query of combining marks alone finds nothing rather than everything", () => {
    expect(titles(searchAll("\u0301\u0301", lists({ tasks: [task({ title: "Analyse" })] })))).toEqual([]);
  });

  const fieldCases: [string, SearchLists, string][] = [
    ["task title", lists({ tasks: [task({ title: "Cible trouvée" })] }), "task"],
    ["task section name", lists({ tasks: [task({ title: "Autre", sectionName: "Cible" })] }), "task"],
    ["journal content", lists({ journal: [entry({ content: "la cible" })] }), "journal"],
    ["journal difficulties", lists({ journal: [entry({ difficulties: "cible" })] }), "journal"],
    ["journal problems", lists({ journal: [entry({ problems: "cible" })] }), "journal"],
    ["journal solutions", lists({ journal: [entry({ solutions: "cible" })] }), "journal"],
    ["milestone name", lists({ milestones: [milestone({ name: "Cible" })] }), "milestone"],
    ["milestone description", lists({ milestones: [milestone({ description: "cible" })] }), "milestone"],
    ["deliverable label", lists({ checklist: [deliverable({ label: "Cible" })] }), "deliverable"],
    ["deliverable description", lists({ checklist: [deliverable({ description: "cible" })] }), "deliverable"],
  ];
  it.each(fieldCases)("finds through the %s", (_field, data, type) => {
    const outcome = searchAll("cible", data);
    expect(outcome.kind === "results" && outcome.results.map((r) => r.type)).toEqual([type]);
  });

  it.each([
    ["journal next steps", lists({ journal: [entry({ nextSteps: "cible" })] })],
    ["journal help received", lists({ journal: [entry({ helpReceived: "cible" })] })],
    ["task assignee", lists({ tasks: [task({ assignee: "cible" })] })],
  ])("does not search the %s", (_field, data) => {
    expect(titles(searchAll("cible", data))).toEqual([]);
  });

  it("keeps the type order and shows each record once", () => {
    const outcome = searchAll(
      "projet",
      lists({
        checklist: [deliverable({ label: "Rapport de projet", description: "projet" })],
        milestones: [milestone({ name: "Fin du projet" })],
        journal: [entry({ content: "Début du projet", solutions: "projet" })],
        tasks: [task({ title: "Plan du projet", sectionName: "Projet" })],
      }),
    );
    expect(outcome.kind === "results" && outcome.results.map((r) => r.type)).toEqual([
      "task",
      "journal",
      "milestone",
      "deliverable",
    ]);
  });

  it("keeps the first ten matches in list order", () => {
    const tasks = Array.from({ length: 15 }, (_, i) => task({ title: `Étape ${i + 1}` }));
    const outcome = searchAll("etape", lists({ tasks, milestones: [milestone({ name: "Étape finale" })] }));
    expect(titles(outcome)).toEqual(tasks.slice(0, 10).map((t) => t.title));
  });

  it("cuts across types: seven tasks leave room for three journal entries", () => {
    const tasks = Array.from({ length: 7 }, (_, i) => task({ title: `Test ${i}` }));
    const journal = Array.from({ length: 5 }, (_, i) => entry({ content: `test ${i}` }));
    const outcome = searchAll("test", lists({ tasks, journal }));
    expect(outcome.kind === "results" && outcome.results.map((r) => r.type)).toEqual([
      ...Array(7).fill("task"),
      ...Array(3).fill("journal"),
    ]);
  });

  it("folds a list once per version: the same array is not folded again, a new one is", () => {
    const tasks = [task({ title: "Ancien titre" })];
    const data = lists({ tasks });
    expect(titles(searchAll("ancien", data))).toEqual(["Ancien titre"]);
    // Changing a record inside the same array does not reach the folded copy...
    tasks[0] = { ...tasks[0]!, title: "Nouveau titre" };
    expect(titles(searchAll("nouveau", data))).toEqual([]);
    // ...a new list version (what the cache hands out after a refetch) does.
    expect(titles(searchAll("nouveau", lists({ tasks: [...tasks] })))).toEqual(["Nouveau titre"]);
  });

  it("everything a plain lower-case substring test finds is still found", () => {
    // Random texts over letters that fold (accents, capitals, ligatures, final sigma, marks).
    const alphabet = ["a", "e", "é", "É", "è", "E", "œ", "Œ", "o", "æ", "Æ", "s", "Σ", "σ", "ς", "ß", "ı", "İ", "\u0301", " ", "'", "ǅ"];
    let seed = 12345;
    const random = () => {
      seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
      return seed / 2 ** 32;
    };
    const text = (length: number) => Array.from({ length }, () => alphabet[Math.floor(random() * alphabet.length)]).join("");
    let checked = 0;
    for (let i = 0; i < 4000; i += 1) {
      const title = text(4 + Math.floor(random() * 12));
      const start = Math.floor(random() * title.length);
      const query = random() < 0.7 ? title.slice(start, start + 2 + Math.floor(random() * 4)) : text(2 + Math.floor(random() * 3));
      const plainQuery = query.toLowerCase().trim();
      if (Array.from(plainQuery).length < 2 || !title.toLowerCase().includes(plainQuery)) continue;
      if (foldText(plainQuery) === "") continue;
      checked += 1;
      expect(titles(searchAll(query, lists({ tasks: [task({ title })] }))), `${query} in ${title}`).toEqual([title]);
    }
    expect(checked).toBeGreaterThan(500);
  });
});

describe("the search against a plain reference", () => {
  it.each([
    ["ephemere", 2],
    ["kubernetes", 0],
    ["echeance", 2],
    ["le projet", 6],
    ["zq", 0],
    ["e", 0],
    ["x1", 1],
  ])("looks for %j from its rarest character, at %i", (needle, index) => {
    expect(anchorIndex(needle)).toBe(index);
  });

  it("finds the same records, in the same order, as folding and testing every field alone", () => {
    // Small alphabets give many repeated and overlapping matches ("aaa" in "aaaa", "ab" at a
    // record's end before "b…" in the next one).
    let seed = 99;
    const random = () => {
      seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
      return seed / 2 ** 32;
    };
    const pick = (chars: string, length: number) => Array.from({ length }, () => chars[Math.floor(random() * chars.length)]).join("");
    for (let round = 0; round < 300; round += 1) {
      const chars = round % 2 ? "abé " : "aeék ";
      const tasks = Array.from({ length: 1 + Math.floor(random() * 20) }, () =>
        task({ title: pick(chars, Math.floor(random() * 8)), sectionName: random() < 0.5 ? pick(chars, 3) : null }),
      );
      const query = pick(chars.trim(), 2 + Math.floor(random() * 3));
      const needle = foldText(query.toLowerCase().trim());
      const expected = tasks
        .filter((t) => [t.title, t.sectionName].some((f) => typeof f === "string" && foldText(f).includes(needle)))
        .slice(0, MAX_RESULTS)
        .map((t) => t.id);
      const outcome = searchAll(query, lists({ tasks }));
      expect(outcome.kind === "results" && outcome.results.map((r) => Number(r.id.replace("task-", ""))), `${query} in round ${round}`).toEqual(
        expected,
      );
    }
  });
});

describe("lists that did not load", () => {
  const failed = <T,>(data?: T[]): SearchList<T> => ({ data, failed: true });

  it("says the search is incomplete and still shows what was found", () => {
    const outcome = searchAll("rapport", {
      ...lists({ milestones: [milestone({ name: "Remise du rapport" })] }),
      tasks: failed(),
    });
    expect(outcome).toMatchObject({ kind: "results", incomplete: true });
    expect(titles(outcome)).toEqual(["Remise du rapport"]);
  });

  it("searches the previous data of a list whose refetch failed", () => {
    const outcome = searchAll("rapport", { ...lists({}), journal: failed([entry({ content: "Le rapport avance" })]) });
    expect(outcome).toMatchObject({ kind: "results", incomplete: false });
    expect(outcome.kind === "results" && outcome.results).toHaveLength(1);
  });

  it("a list still loading counts as empty", () => {
    const outcome = searchAll("rapport", { ...lists({}), checklist: { data: undefined, failed: false } });
    expect(outcome).toEqual({ kind: "results", query: "rapport", results: [], incomplete: false });
  });
});

describe("result texts", () => {
  it("a task leads to the Kanban board with its section and status", () => {
    const outcome = searchAll("maquette", lists({ tasks: [task({ title: "Maquette", sectionName: "Conception", status: "in_progress" })] }));
    expect(outcome.kind === "results" && outcome.results[0]).toMatchObject({
      type: "task",
      title: "Maquette",
      subtitle: "Conception · En cours",
      href: "/kanban",
    });
  });

  it("a journal entry shows its date in full and its content, even when found through its solutions", () => {
    const content = "Installation du poste de travail, configuration de l'environnement et lecture du cahier des charges complet.";
    const outcome = searchAll("proxy", lists({ journal: [entry({ date: "2026-03-02", content, solutions: "Réglage du proxy" })] }));
    expect(outcome.kind === "results" && outcome.results[0]).toMatchObject({
      type: "journal",
      title: "lundi 2 mars 2026",
      subtitle: `${content.slice(0, 80)}...`,
      href: "/journal",
    });
  });

  it.each([
    ["2026-03-13", "13 mars 2026"],
    ["2026-01-05", "5 janv. 2026"],
  ])("a milestone on %s shows %s and leads to /jalons", (date, shown) => {
    const outcome = searchAll("remise", lists({ milestones: [milestone({ name: "Remise", date })] }));
    expect(outcome.kind === "results" && outcome.results[0]).toMatchObject({ subtitle: shown, href: "/jalons" });
  });

  it.each([
    ["Rapport signé", "Rapport signé"],
    [null, "Livrable TPI"],
    ["   ", "Livrable TPI"],
  ])("a deliverable with description %j shows %j", (description, shown) => {
    const outcome = searchAll("dossier", lists({ checklist: [deliverable({ label: "Dossier", description })] }));
    expect(outcome.kind === "results" && outcome.results[0]).toMatchObject({ subtitle: shown, href: "/livrables" });
  });

  it("repeats the lowered, trimmed query when nothing is found", () => {
    const outcome = searchAll("  Introuvable ", lists({}));
    expect(outcome.kind === "results" && noResultText(outcome.query)).toBe('Aucun résultat pour "introuvable"');
  });
});

describe("journal preview", () => {
  const family = "👨‍👩‍👧"; // one emoji of five code points
  it.each([
    ["exactly 80 letters stay whole", "a".repeat(80), "a".repeat(80)],
    ["81 letters are cut to 80 with dots", "a".repeat(81), `${"a".repeat(80)}...`],
    ["an emoji on the 80th place stays whole", `${"a".repeat(79)}${family}b`, `${"a".repeat(79)}${family}...`],
    ["an emoji on the 81st place goes whole", `${"a".repeat(80)}${family}`, `${"a".repeat(80)}...`],
    ["a flag counts as one", `${"🇨🇭".repeat(81)}`, `${"🇨🇭".repeat(80)}...`],
    ["an accent written as a mark stays on its letter", `${"e\u0301".repeat(80)}x`, `${"e\u0301".repeat(80)}...`],
    ["short text", "Court", "Court"],
  ])("%s", (_case, content, preview) => {
    expect(previewText(content)).toBe(preview);
    expect(previewText(content)).not.toMatch(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])/);
  });
});

describe("highlight moves", () => {
  it.each([
    [0, "ArrowDown", 3, 1],
    [2, "ArrowDown", 3, 2],
    [1, "ArrowUp", 3, 0],
    [0, "ArrowUp", 3, 0],
    [0, "ArrowDown", 0, 0],
  ] as const)("from %i, %s among %i results → %i", (from, key, count, to) => {
    expect(moveHighlight(from, key, count)).toBe(to);
  });
});
