// The help page: frequent questions in collapsible cards. Static: it asks the service nothing.

import { ChevronDown, CircleQuestionMark, Construction } from "lucide-react";
import { useState } from "react";
import { cn } from "../components";
import { FAQ_CATEGORIES, type FaqEntry } from "./help/faq-content";

function QuestionCard({ entry, open, onToggle }: { entry: FaqEntry; open: boolean; onToggle: () => void }) {
  const answerId = `faq-answer-${entry.id}`;
  return (
    <div className={cn("rounded-xl border bg-card shadow-sm transition-colors", open && "border-primary")}>
      <h3>
        <button
          type="button"
          aria-expanded={open}
          aria-controls={answerId}
          onClick={onToggle}
          className="flex w-full items-center gap-3 rounded-xl px-4 py-3 text-left text-sm font-semibold focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          <span className="flex-1">{entry.question}</span>
          <ChevronDown
            className={cn("size-4 shrink-0 text-muted-foreground transition-transform", open && "rotate-180")}
            aria-hidden="true"
          />
        </button>
      </h3>
      {open && (
        <div id={answerId} role="region" aria-label={entry.question} className="grid gap-2 border-t px-4 py-3 text-sm leading-relaxed">
          {entry.answer}
        </div>
      )}
    </div>
  );
}

export default function HelpPage() {
  // Which answers are open is forgotten when the page is left.
  const [openIds, setOpenIds] = useState<ReadonlySet<string>>(() => new Set());
  const toggle = (id: string) =>
    setOpenIds((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  return (
    <div data-page="faq" className="mx-auto grid w-full max-w-3xl gap-6 p-4 md:p-8">
      <header className="grid gap-1">
        <div className="flex items-center gap-3">
          <CircleQuestionMark className="size-7 text-primary" aria-hidden="true" />
          <h1 className="page-heading text-2xl font-bold">FAQ</h1>
        </div>
        <p className="text-sm text-muted-foreground">Réponses aux questions les plus fréquentes sur Orvane.</p>
      </header>

      <div
        role="status"
        className="flex items-start gap-3 rounded-xl border border-amber-500/40 bg-amber-500/10 p-4 text-sm text-amber-900 dark:text-amber-200"
      >
        <Construction className="mt-0.5 size-5 shrink-0" aria-hidden="true" />
        <div className="grid gap-1">
          <p className="font-semibold">Page en construction</p>
          <p>
            Cette FAQ est en cours d'enrichissement — de nouvelles questions seront ajoutées progressivement. Si une
            réponse manque, n'hésite pas à le signaler.
          </p>
        </div>
      </div>

      {FAQ_CATEGORIES.map((category) => (
        <section key={category.title} aria-label={category.title} className="grid gap-3">
          <h2 className="text-xs font-semibold uppercase tracking-wider text-muted-foreground">{category.title}</h2>
          {category.entries.map((entry) => (
            <QuestionCard key={entry.id} entry={entry} open={openIds.has(entry.id)} onToggle={() => toggle(entry.id)} />
          ))}
        </section>
      ))}
    </div>
  );
}
