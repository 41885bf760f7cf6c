// The printed form of a section: its title and its current text, cleaned, shown only on paper.
// Cleaning a long text costs far more than a keystroke may, so each copy is rebuilt on its own,
// in a task of its own, once its text has rested; printing brings every copy up to date first.

import { memo, useEffect, useRef } from "react";
import { RICH_TEXT_CLASSES } from "./rich-text-style";
import { sanitizeRichText } from "./rich-text-sanitizer";

/** How long a text must rest before its copy is rebuilt. */
const SETTLE_MS = 600;

const pendingCopies = new Set<() => void>();

/** Brings every printed copy on the page up to its section's current text. */
export function flushPrintCopies(): void {
  for (const build of [...pendingCopies]) build();
}

export const PrintCopy = memo(function PrintCopy({ title, text }: { title: string; text: string }) {
  const body = useRef<HTMLDivElement>(null);
  const built = useRef<string | null>(null);

  useEffect(() => {
    if (built.current === text) return;
    const build = () => {
      pendingCopies.delete(build);
      window.clearTimeout(timer);
      if (built.current === text || !body.current) return;
      body.current.innerHTML = sanitizeRichText(text);
      built.current = text;
    };
    // The first copy is built as soon as the page has been drawn, later ones once typing pauses.
    const timer = window.setTimeout(build, built.current === null ? 0 : SETTLE_MS);
    pendingCopies.add(build);
    return () => {
      window.clearTimeout(timer);
      pendingCopies.delete(build);
    };
  }, [text]);

  return (
    <article className="hidden break-inside-auto print:block print:text-black" data-print-section>
      <h2 className="mb-2 mt-6 text-lg font-bold">{title}</h2>
      <div ref={body} className={RICH_TEXT_CLASSES} />
    </article>
  );
});
