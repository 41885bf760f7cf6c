import { afterEach, describe, expect, it, vi } from "vitest";
import {
  checklistDisplay,
  markPageVisited,
  markWelcomeDue,
  ONBOARDING_CHANGED_EVENT,
  ONBOARDING_KEYS,
  readOnboardingFlags,
  readVisitedPages,
  resetChecklist,
  setChecklistMinimized,
  dismissChecklist,
  clearStoredClose,
  readOnboardingSnapshot,
  subscribeOnboarding,
} from "./onboarding-storage";

afterEach(() => window.localStorage.clear());

describe("onboarding storage", () => {
  it("derives the checklist display from the two flags, closed first", () => {
    expect(checklistDisplay()).toBe("open");
    setChecklistMinimized(true);
    expect(checklistDisplay()).toBe("minimized");
    dismissChecklist();
    expect(checklistDisplay()).toBe("closed");
    resetChecklist();
    expect(window.localStorage.getItem(ONBOARDING_KEYS.dismissed)).toBeNull();
    expect(window.localStorage.getItem(ONBOARDING_KEYS.minimized)).toBeNull();
    expect(checklistDisplay()).toBe("open");
  });

  it("writes the welcome key as the text true and tells the page", () => {
    const listener = vi.fn();
    window.addEventListener(ONBOARDING_CHANGED_EVENT, listener);
    markWelcomeDue();
    window.removeEventListener(ONBOARDING_CHANGED_EVENT, listener);
    expect(window.localStorage.getItem("tpi-onboarding-show-welcome")).toBe("true");
    expect(readOnboardingFlags().showWelcome).toBe(true);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it.each([["not json"], ['{"a":1}'], ['["/gantt", 3]']])("reads visited pages %s without failing", (raw) => {
    window.localStorage.setItem(ONBOARDING_KEYS.visitedPages, raw);
    expect(readVisitedPages()).toEqual(raw.startsWith("[") ? ["/gantt"] : []);
  });

  it("records each visited path once", () => {
    markPageVisited("/evaluation");
    markPageVisited("/evaluation");
    markPageVisited("/cahier-des-charges");
    expect(readVisitedPages()).toEqual(["/evaluation", "/cahier-des-charges"]);
  });
});

describe("onboarding snapshot and changes", () => {
  it("hands out the same snapshot until a key changes", () => {
    const first = readOnboardingSnapshot();
    expect(readOnboardingSnapshot()).toBe(first);
    markPageVisited("/evaluation");
    const second = readOnboardingSnapshot();
    expect(second).not.toBe(first);
    expect(second.visitedPages).toEqual(["/evaluation"]);
    // A key changed by another window without our event is seen too.
    window.localStorage.setItem(ONBOARDING_KEYS.tourCompleted, "true");
    expect(readOnboardingSnapshot().isTourCompleted).toBe(true);
  });

  it("forgets a stored close but keeps the reduced state", () => {
    setChecklistMinimized(true);
    dismissChecklist();
    clearStoredClose();
    expect(window.localStorage.getItem(ONBOARDING_KEYS.dismissed)).toBeNull();
    expect(window.localStorage.getItem(ONBOARDING_KEYS.minimized)).toBe("true");
  });

  it.each([
    [ONBOARDING_KEYS.dismissed, 1],
    [ONBOARDING_KEYS.showWelcome, 1],
    [ONBOARDING_KEYS.tourCompleted, 1],
    [null, 1],
    ["tpi-theme", 0],
  ])("a storage event for %s reaches the listener %i time(s)", (key, calls) => {
    const listener = vi.fn();
    const unsubscribe = subscribeOnboarding(listener);
    window.dispatchEvent(new StorageEvent("storage", { key }));
    unsubscribe();
    window.dispatchEvent(new StorageEvent("storage", { key }));
    expect(listener).toHaveBeenCalledTimes(calls);
  });
});
