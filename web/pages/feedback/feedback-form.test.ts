import { describe, expect, it } from "vitest";
import { ApiError } from "../../api/errors";
import {
  characterCount,
  feedbackFailureText,
  feedbackPayload,
  validateFeedback,
  type FeedbackValues,
} from "./feedback-form";

const values = (title: string, description: string, type: FeedbackValues["type"] = "bug"): FeedbackValues => ({
  type,
  title,
  description,
});

describe("validateFeedback", () => {
  it.each<[string, FeedbackValues, { title?: string; description?: string }]>([
    ["both filled", values("Titre", "Texte"), {}],
    ["both empty", values("", ""), { title: "Donne un titre court", description: "Décris ton retour" }],
    ["blanks only count as empty", values("   \t ", "\n  "), { title: "Donne un titre court", description: "Décris ton retour" }],
    ["200 accented characters are accepted", values("é".repeat(200), "d"), {}],
    ["201 characters are refused", values("a".repeat(201), "d"), { title: "200 caractères max" }],
    ["blanks around do not count", values(`  ${"a".repeat(200)}  `, ` ${"d".repeat(2000)} `), {}],
    ["2000 emoji are 2000 characters", values("t", "😀".repeat(2000)), {}],
    ["2001 characters are refused", values("t", "d".repeat(2001)), { description: "2000 caractères max" }],
  ])("%s", (_label, input, expected) => {
    expect(validateFeedback(input)).toEqual(expected);
  });
});

describe("characterCount", () => {
  it.each([
    ["", 0],
    ["abc", 3],
    ["éèà", 3],
    ["😀👍", 2],
    ["mise en œuvre", 13],
  ])("%j → %i", (text, expected) => {
    expect(characterCount(text)).toBe(expected);
  });
});

describe("feedbackPayload", () => {
  it("sends trimmed texts, the page without query or fragment and the browser", () => {
    const location = new URL("https://app.example/feedback?from=menu#top");
    expect(feedbackPayload(values("  Titre ", "\n Texte  ", "feature"), location, "Mozilla/5.0")).toEqual({
      type: "feature",
      title: "Titre",
      description: "Texte",
      pageUrl: "https://app.example/feedback",
      userAgent: "Mozilla/5.0",
    });
  });

  it.each([
    ["short", "UA", "UA"],
    ["exactly 500", "u".repeat(500), "u".repeat(500)],
    ["cut to 500", "u".repeat(700), "u".repeat(500)],
    ["cut between characters, never inside one", "😀".repeat(600), "😀".repeat(500)],
  ])("browser text %s", (_label, userAgent, expected) => {
    expect(feedbackPayload(values("t", "d"), { origin: "http://127.0.0.1:5000", pathname: "/feedback" }, userAgent).userAgent).toBe(
      expected,
    );
  });
});

describe("feedbackFailureText", () => {
  const apiError = (status: number) =>
    new ApiError({
      status,
      statusText: "",
      data: { error: "Texte du service" },
      headers: new Headers(),
      response: new Response(null, { status }),
      method: "POST",
      url: "/api/feedback",
    });

  it.each<[string, unknown, string]>([
    ["too many sent", apiError(429), "Trop d'envois. Réessaie dans une heure."],
    ["refused", apiError(400), "Une erreur est survenue. Réessaie plus tard."],
    ["service fault", apiError(500), "Une erreur est survenue. Réessaie plus tard."],
    ["network", new TypeError("Failed to fetch"), "Une erreur est survenue. Réessaie plus tard."],
  ])("%s", (_label, error, expected) => {
    expect(feedbackFailureText(error)).toBe(expected);
  });
});
