// The feedback form's rules: its two kinds, the texts that change with the kind, the checks
// on the trimmed texts and the body sent to the service.

import type { FieldErrors, Resolver } from "react-hook-form";
import { ApiError } from "../../api/errors";
import type { FeedbackInput } from "../../records/types";

export type FeedbackType = "bug" | "feature";

export interface FeedbackValues {
  type: FeedbackType;
  title: string;
  description: string;
}

export const EMPTY_FEEDBACK: FeedbackValues = { type: "bug", title: "", description: "" };

export const TITLE_MAX = 200;
export const DESCRIPTION_MAX = 2000;
export const USER_AGENT_MAX = 500;

export const FEEDBACK_KINDS: readonly { type: FeedbackType; label: string; hint: string }[] = [
  { type: "bug", label: "Bug", hint: "Quelque chose ne fonctionne pas" },
  { type: "feature", label: "Idée", hint: "Une fonctionnalité à ajouter" },
];

export const PLACEHOLDERS: Record<FeedbackType, { title: string; description: string }> = {
  bug: {
    title: "Ex : Le drag-and-drop ne marche pas sur Firefox",
    description: "Étapes pour reproduire, comportement attendu vs réel, navigateur…",
  },
  feature: {
    title: "Ex : Ajouter un export ICS du journal",
    description: "Quel besoin ? Quel cas d'usage ?",
  },
};

/** Characters as the service counts them: an emoji or an accented letter is one. */
export function characterCount(text: string): number {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

function cutToCharacters(text: string, max: number): string {
  return characterCount(text) <= max ? text : Array.from(text).slice(0, max).join("");
}

export interface FeedbackErrors {
  title?: string;
  description?: string;
}

export function validateFeedback(values: FeedbackValues): FeedbackErrors {
  const errors: FeedbackErrors = {};
  const title = values.title.trim();
  const description = values.description.trim();
  if (title === "") errors.title = "Donne un titre court";
  else if (characterCount(title) > TITLE_MAX) errors.title = "200 caractères max";
  if (description === "") errors.description = "Décris ton retour";
  else if (characterCount(description) > DESCRIPTION_MAX) errors.description = "2000 caractères max";
  return errors;
}

export const feedbackResolver: Resolver<FeedbackValues> = (values) => {
  const found = validateFeedback(values);
  if (found.title === undefined && found.description === undefined) return { values, errors: {} };
  const errors: FieldErrors<FeedbackValues> = {};
  if (found.title) errors.title = { type: "validate", message: found.title };
  if (found.description) errors.description = { type: "validate", message: found.description };
  return { values: {}, errors };
};

/** The body sent: trimmed texts, the page without query or fragment, the browser cut to 500 characters. */
export function feedbackPayload(
  values: FeedbackValues,
  page: { origin: string; pathname: string },
  userAgent: string,
): FeedbackInput {
  return {
    type: values.type,
    title: values.title.trim(),
    description: values.description.trim(),
    pageUrl: page.origin + page.pathname,
    userAgent: cutToCharacters(userAgent, USER_AGENT_MAX),
  };
}

export function feedbackFailureText(error: unknown): string {
  return error instanceof ApiError && error.status === 429
    ? "Trop d'envois. Réessaie dans une heure."
    : "Une erreur est survenue. Réessaie plus tard.";
}
