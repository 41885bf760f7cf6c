import { describe, expect, it } from "vitest";
import {
  bannerView,
  createProgressTracker,
  failureMessage,
  INITIAL_UPDATER_STATE,
  offerFromAnswer,
  type UpdaterState,
} from "./updater-state";

describe("offerFromAnswer", () => {
  it.each([
    ["null: no offer", null, null],
    ["undefined: no offer", undefined, null],
    [
      "the whole offer, keeping only what the page shows and the reference",
      {
        version: "3.3.0",
        body: "Corrections",
        date: "2026-05-01T10:00:00Z",
        currentVersion: "3.2.2",
        rawJson: { version: "3.3.0", platforms: { "linux-x86_64": { url: "https://x/y", signature: "s" } } },
        rid: 7,
      },
      { version: "3.3.0", body: "Corrections", date: "2026-05-01T10:00:00Z", rid: 7 },
    ],
    ["absent notes become empty, absent date null", { version: "3.3.0", rid: "a1" }, { version: "3.3.0", body: "", date: null, rid: "a1" }],
    ["null notes and empty date", { version: "4.0.0", body: null, date: "", rid: 0 }, { version: "4.0.0", body: "", date: null, rid: 0 }],
  ])("%s", (_name, answer, expected) => {
    expect(offerFromAnswer(answer)).toEqual(expected);
  });

  it.each([
    ["a text", "3.3.0"],
    ["a list", [{ version: "3.3.0", rid: 1 }]],
    ["no version", { rid: 1 }],
    ["a blank version", { version: "  ", rid: 1 }],
    ["a numeric version", { version: 3, rid: 1 }],
    ["no reference", { version: "3.3.0" }],
    ["an empty reference", { version: "3.3.0", rid: "" }],
    ["a reference that is an object", { version: "3.3.0", rid: { url: "https://x" } }],
    ["a reference that is not a number", { version: "3.3.0", rid: Number.NaN }],
  ])("refuses %s", (_name, answer) => {
    expect(() => offerFromAnswer(answer)).toThrow("Réponse illisible de l'application pour la mise à jour.");
  });
});

describe("failureMessage", () => {
  it.each([
    ["an error's message", new Error("Signature du paquet invalide"), "Signature du paquet invalide"],
    ["a text as it is", "Réseau injoignable", "Réseau injoignable"],
    ["an object's JSON", { code: 5 }, '{"code":5}'],
    ["a number", 42, "42"],
    ["undefined", undefined, "undefined"],
    ["null", null, "null"],
  ])("%s", (_name, error, expected) => {
    expect(failureMessage(error)).toBe(expected);
  });
});

describe("createProgressTracker", () => {
  const started = (contentLength?: unknown) => ({ event: "Started", data: contentLength === undefined ? {} : { contentLength } });
  const chunk = (chunkLength: unknown) => ({ event: "Progress", data: { chunkLength } });
  const finished = { event: "Finished" };

  it.each([
    ["a sized download", [started(1000), chunk(250), chunk(250), chunk(500), finished], [undefined, 25, 50, 100, 100]],
    ["halves go up", [started(8), chunk(1), chunk(1), chunk(1)], [undefined, 13, 25, 38]],
    ["just under a half goes down", [started(1000), chunk(4), chunk(1)], [undefined, 0, 1]],
    ["no size: nothing until finished", [started(), chunk(100), chunk(100), finished], [undefined, undefined, undefined, 100]],
    ["a zero size counts as none", [started(0), chunk(10), finished], [undefined, undefined, 100]],
    ["more than announced stays at 100", [started(100), chunk(80), chunk(80), chunk(80)], [undefined, 80, 100, 100]],
    ["empty and negative chunks change nothing", [started(100), chunk(0), chunk(-50), chunk(10)], [undefined, undefined, undefined, 10]],
    ["chunks as text are ignored", [started(100), chunk("50"), chunk(50)], [undefined, undefined, 50]],
    ["a size as text is ignored", [started("100"), chunk(50), finished], [undefined, undefined, 100]],
    ["chunks before the start count once the size is known", [chunk(40), started(100), chunk(10)], [undefined, undefined, 50]],
    ["unknown events and junk", [null, "Progress", { event: "Paused" }, { event: "Progress" }], [undefined, undefined, undefined, undefined]],
  ])("%s", (_name, events, expected) => {
    const track = createProgressTracker();
    expect(events.map((event) => track(event))).toEqual(expected);
  });

  it("keeps separate counters per download", () => {
    const first = createProgressTracker();
    first(started(100));
    first(chunk(90));
    const second = createProgressTracker();
    second(started(100));
    expect(second(chunk(10))).toBe(10);
  });
});

describe("bannerView", () => {
  const update = { version: "3.3.0", body: "Nouveautés", date: null };
  const state = (changes: Partial<UpdaterState>): UpdaterState => ({ ...INITIAL_UPDATER_STATE, ...changes });

  it.each([
    ["idle", state({ status: "idle" }), { kind: "hidden" }],
    ["checking, even with an offer kept", state({ status: "checking", update }), { kind: "hidden" }],
    ["up to date", state({ status: "up-to-date" }), { kind: "hidden" }],
    ["available", state({ status: "available", update }), { kind: "available", title: "v3.3.0 disponible", notes: "Nouveautés" }],
    ["available without notes", state({ status: "available", update: { ...update, body: "" } }), { kind: "available", title: "v3.3.0 disponible", notes: "" }],
    ["available without an offer", state({ status: "available" }), { kind: "hidden" }],
    ["downloading, no percentage", state({ status: "downloading", progress: null }), { kind: "downloading", label: "Téléchargement...", percent: null }],
    ["downloading at 0", state({ status: "downloading", progress: 0 }), { kind: "downloading", label: "Téléchargement 0%", percent: 0 }],
    ["downloading at 42", state({ status: "downloading", progress: 42 }), { kind: "downloading", label: "Téléchargement 42%", percent: 42 }],
    ["downloading past 100", state({ status: "downloading", progress: 180 }), { kind: "downloading", label: "Téléchargement 100%", percent: 100 }],
    ["downloading below 0", state({ status: "downloading", progress: -3 }), { kind: "downloading", label: "Téléchargement 0%", percent: 0 }],
    ["ready", state({ status: "ready", progress: 100 }), { kind: "ready", label: "Redémarrage en cours..." }],
    ["error with a message", state({ status: "error", error: "Hors ligne" }), { kind: "error", label: "Erreur de mise à jour : Hors ligne" }],
    ["error without a message", state({ status: "error", error: null }), { kind: "error", label: "Erreur de mise à jour" }],
    ["error with an empty message", state({ status: "error", error: "" }), { kind: "error", label: "Erreur de mise à jour" }],
  ])("%s", (_name, given, expected) => {
    expect(bannerView(given)).toEqual(expected);
  });
});
