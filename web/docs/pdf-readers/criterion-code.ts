import type { EvaluationCategory } from "../../records/enums";

/** A line that is exactly an official criterion code. */
export const CRITERION_CODE_LINE = /^(A-\d+|A-Opt\d+|Doc-\d+|EP-\d+)$/;
/** A line that begins with a code followed by the criterion's title. */
export const CRITERION_CODE_WITH_TEXT = /^(A-\d+|A-Opt\d+|Doc-\d+|EP-\d+)\s+(.+)/;

export function categoryOfCode(code: string): EvaluationCategory {
  if (code.startsWith("Doc-")) return "documentation";
  if (code.startsWith("EP-")) return "presentation";
  return "dco";
}
