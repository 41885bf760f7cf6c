import { afterEach, describe, expect, it } from "vitest";
import { boxInView, placePopover, visibleBox, type Box } from "./tour-geometry";
import { planMove, runMove, type TourNavigator } from "./tour-moves";
import { progressText, TOUR_STEPS } from "./tour-steps";
import { waitForAnchor, type FrameClock } from "./wait-for-anchor";

/** A display that produces a frame every 16 ms when the test asks for it. */
function fakeFrames(frameMs = 16) {
  let time = 1000;
  let nextHandle = 1;
  const pending = new Map<number, () => void>();
  const clock: FrameClock = {
    requestFrame(callback) {
      const handle = nextHandle++;
      pending.set(handle, callback);
      return handle;
    },
    cancelFrame(handle) {
      pending.delete(handle);
    },
    now: () => time,
  };
  return {
    clock,
    get pendingCount() {
      return pending.size;
    },
    /** Advances one frame and runs what waited for it. */
    frame() {
      time += frameMs;
      const callbacks = [...pending.values()];
      pending.clear();
      for (const callback of callbacks) callback();
    },
    frames(count: number) {
      for (let i = 0; i < count; i += 1) this.frame();
    },
  };
}

async function settled<T>(promise: Promise<T>): Promise<{ value: T } | "pending"> {
  const marker = Symbol("pending");
  const result = await Promise.race([promise, Promise.resolve().then(() => marker)]);
  return result === marker ? "pending" : { value: result as T };
}

describe("waiting for an anchor", () => {
  it("checks once per frame, not before the first frame, and stops when it appears", async () => {
    const frames = fakeFrames();
    let checks = 0;
    let present = false;
    const wait = waitForAnchor(() => {
      checks += 1;
      return present;
    }, frames.clock);
    expect(checks).toBe(0);
    frames.frames(5);
    expect(checks).toBe(5);
    present = true;
    frames.frame();
    expect(await wait.done).toBe(true);
    expect(checks).toBe(6);
    expect(frames.pendingCount).toBe(0);
  });

  it("gives up after two seconds of frames", async () => {
    const frames = fakeFrames();
    let checks = 0;
    const wait = waitForAnchor(() => {
      checks += 1;
      return false;
    }, frames.clock);
    frames.frames(124); // 1,984 ms
    expect(await settled(wait.done)).toBe("pending");
    frames.frame(); // 2,000 ms
    expect(await wait.done).toBe(false);
    expect(checks).toBe(125);
    expect(frames.pendingCount).toBe(0);
  });

  it("an anchor that comes on the last frame before the limit still counts", async () => {
    const frames = fakeFrames();
    let checks = 0;
    const wait = waitForAnchor(() => ++checks === 125, frames.clock);
    frames.frames(125);
    expect(await wait.done).toBe(true);
  });

  it("counts slow frames by the clock, not by their number", async () => {
    const frames = fakeFrames(500);
    const wait = waitForAnchor(() => false, frames.clock);
    frames.frames(3);
    expect(await settled(wait.done)).toBe("pending");
    frames.frame();
    expect(await wait.done).toBe(false);
  });

  it("a cancelled wait stops asking for frames", async () => {
    const frames = fakeFrames();
    const wait = waitForAnchor(() => false, frames.clock);
    frames.frames(3);
    wait.cancel();
    expect(await wait.done).toBe(false);
    expect(frames.pendingCount).toBe(0);
  });

  it("a check that throws is treated as a missing anchor", async () => {
    const frames = fakeFrames();
    const wait = waitForAnchor(() => {
      throw new Error("bad selector");
    }, frames.clock);
    frames.frames(130);
    expect(await wait.done).toBe(false);
  });
});

describe("the steps", () => {
  it("are 28, each with a title and text, anchored on ids or the page", () => {
    expect(TOUR_STEPS).toHaveLength(28);
    for (const step of TOUR_STEPS) {
      expect(step.title.trim()).not.toBe("");
      expect(step.description.trim()).not.toBe("");
      if (step.element !== null) expect(step.element).toMatch(/^#[a-z-]+$/);
    }
    expect(TOUR_STEPS[0]).toMatchObject({ element: null, side: "over", title: "Bienvenue sur Orvane ! 👋" });
    expect(TOUR_STEPS[27]).toMatchObject({ element: "#time-recorder-widget", title: "Chronomètre" });
  });

  it("each cross-page move waits for an anchor of the page it leads to", () => {
    TOUR_STEPS.forEach((step, i) => {
      // Forward, the waited anchor is one of the coming steps of that page.
      if (step.next) expect(TOUR_STEPS.slice(i + 1, i + 3).map((s) => s.element), `next of step ${i + 1}`).toContain(step.next.anchor);
      // Backward, it is the step shown next: the last one of the page left before.
      if (step.previous) expect(TOUR_STEPS[i - 1]!.element, `previous of step ${i + 1}`).toBe(step.previous.anchor);
    });
    expect(TOUR_STEPS.filter((s) => s.next).map((s) => s.next!.path)).toEqual(["/parametres", "/dashboard", "/gantt", "/risques", "/journal"]);
    expect(TOUR_STEPS.filter((s) => s.previous).map((s) => s.previous!.path)).toEqual(["/parametres", "/dashboard", "/gantt", "/risques", "/journal"]);
  });

  it.each([
    [0, "1 sur 28"],
    [9, "10 sur 28"],
    [27, "28 sur 28"],
  ])("progress of step index %i reads %s", (index, text) => {
    expect(progressText(index)).toBe(text);
  });
});

describe("moving through the tour", () => {
  it.each([
    [0, "next", { kind: "go", index: 1 }],
    [0, "previous", { kind: "stay" }],
    [1, "next", { kind: "go", index: 2, change: { path: "/parametres", anchor: "#settings-backup" } }],
    [2, "previous", { kind: "go", index: 1 }],
    [3, "previous", { kind: "go", index: 2, change: { path: "/parametres", anchor: "#settings-backup" } }],
    [9, "next", { kind: "go", index: 10 }],
    [21, "previous", { kind: "go", index: 20, change: { path: "/journal", anchor: "#journal-export-standard" } }],
    [26, "next", { kind: "go", index: 27 }],
    [27, "next", { kind: "finish" }],
    [27, "previous", { kind: "go", index: 26 }],
  ] as const)("from step index %i, %s → %j", (index, move, plan) => {
    expect(planMove(index, move, TOUR_STEPS)).toEqual(plan);
  });

  function navigatorOn(path: string, anchors: Set<string>, clock: FrameClock) {
    const visited: string[] = [];
    const navigator: TourNavigator = {
      currentPath: () => path,
      navigate: (to) => {
        visited.push(to);
        path = to;
      },
      anchorExists: (selector) => anchors.has(selector),
      clock,
    };
    return { navigator, visited };
  }

  it("\"Suivant\" on step 2 opens the settings page and shows step 3 once the export card is there", async () => {
    const frames = fakeFrames();
    const anchors = new Set<string>();
    const { navigator, visited } = navigatorOn("/dashboard", anchors, frames.clock);
    const move = runMove(1, "next", TOUR_STEPS, navigator);
    expect(visited).toEqual(["/parametres"]);
    frames.frames(10);
    expect(await settled(move.done)).toBe("pending");
    anchors.add("#settings-backup");
    frames.frame();
    expect(await move.done).toBe(2);
  });

  it("moves on after two seconds when the Gantt page never shows its anchor", async () => {
    const frames = fakeFrames();
    const { navigator } = navigatorOn("/dashboard", new Set(), frames.clock);
    const move = runMove(7, "next", TOUR_STEPS, navigator);
    frames.frames(100);
    expect(await settled(move.done)).toBe("pending");
    frames.frames(30);
    expect(await move.done).toBe(8);
  });

  it("does not navigate when already on the page", async () => {
    const frames = fakeFrames();
    const { navigator, visited } = navigatorOn("/parametres", new Set(["#settings-backup"]), frames.clock);
    const move = runMove(3, "previous", TOUR_STEPS, navigator);
    frames.frame();
    expect(await move.done).toBe(2);
    expect(visited).toEqual([]);
  });

  it("a move cancelled by closing the tour leads nowhere", async () => {
    const frames = fakeFrames();
    const { navigator } = navigatorOn("/dashboard", new Set(), frames.clock);
    const move = runMove(13, "next", TOUR_STEPS, navigator);
    frames.frames(3);
    move.cancel();
    expect(await move.done).toBeNull();
  });

  it("a move inside the page answers at once", async () => {
    const frames = fakeFrames();
    const { navigator, visited } = navigatorOn("/gantt", new Set(), frames.clock);
    expect(await runMove(9, "next", TOUR_STEPS, navigator).done).toBe(10);
    expect(await runMove(27, "next", TOUR_STEPS, navigator).done).toBe("finish");
    expect(await runMove(0, "previous", TOUR_STEPS, navigator).done).toBeNull();
    expect(visited).toEqual([]);
  });
});

describe("popover placement", () => {
  const viewport = { width: 1280, height: 800 };
  const popover = { width: 320, height: 180 };
  const navItem: Box = { top: 300, left: 20, width: 200, height: 32 };

  it.each([
    ["no anchor: centred", null, "bottom", { side: "center", top: 310, left: 480 }],
    ["the page itself: centred", navItem, "over", { side: "center", top: 310, left: 480 }],
    ["right of a sidebar entry, centred on it", navItem, "right", { side: "right", top: 226, left: 232 }],
    ["below a toolbar button", { top: 100, left: 600, width: 80, height: 30 }, "bottom", { side: "bottom", top: 142, left: 480 }],
    ["above a card", { top: 500, left: 400, width: 400, height: 200 }, "top", { side: "top", top: 308, left: 440 }],
    ["left of a sidebar button: no room, flipped right", { top: 700, left: 16, width: 224, height: 44 }, "left", { side: "right", top: 612, left: 252 }],
    ["above an anchor at the top: flipped below", { top: 10, left: 600, width: 80, height: 30 }, "top", { side: "bottom", top: 52, left: 480 }],
    ["near the right edge: kept inside", { top: 100, left: 1200, width: 60, height: 30 }, "bottom", { side: "bottom", top: 142, left: 952 }],
  ] as const)("%s", (_case, anchor, side, placement) => {
    expect(placePopover(anchor, side, popover, viewport)).toEqual(placement);
  });

  it.each([
    [{ top: 0, left: 0, width: 10, height: 10 }, true],
    [{ top: 795, left: 0, width: 10, height: 10 }, false],
    [{ top: -5, left: 0, width: 10, height: 10 }, false],
  ])("box %j in view: %j", (box, inView) => {
    expect(boxInView(box, viewport)).toBe(inView);
  });
});

describe("anchor visibility", () => {
  afterEach(() => document.body.replaceChildren());

  function element(style: Partial<CSSStyleDeclaration>, rect: Partial<DOMRect>, rects = 1): HTMLElement {
    const el = document.createElement("div");
    Object.assign(el.style, style);
    document.body.append(el);
    el.getBoundingClientRect = () => ({ top: 10, left: 20, width: 0, height: 0, ...rect }) as DOMRect;
    el.getClientRects = () => ({ length: rects }) as DOMRectList;
    return el;
  }

  it.each([
    ["shown", {}, { width: 100, height: 40 }, 1, { top: 10, left: 20, width: 100, height: 40 }],
    ["display none (no boxes)", {}, { width: 100, height: 40 }, 0, null],
    ["visibility hidden", { visibility: "hidden" }, { width: 100, height: 40 }, 1, null],
    ["no size", {}, { width: 0, height: 0 }, 1, null],
  ] as const)("%s", (_case, style, rect, rects, box) => {
    expect(visibleBox(element(style as Partial<CSSStyleDeclaration>, rect, rects))).toEqual(box);
  });

  it("a missing or detached anchor has no box", () => {
    expect(visibleBox(null)).toBeNull();
    expect(visibleBox(document.createElement("div"))).toBeNull();
  });
});
