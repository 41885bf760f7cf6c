import type { ReactNode } from "react";
import { ArrowLeft } from "lucide-react";
import { Link, useNavigate } from "react-router";
import { Logo } from "../../app/logo";
import { ThemeSwitcher } from "../../app/theme";
import { SiteFooter } from "../landing/site-footer";

/**
 * True when the visitor reached this page from another page of the application in this tab.
 * The router numbers its history entries; entry 0 is where the tab entered the application
 * (a new tab opened from the terms box, a bookmark, a link from elsewhere).
 */
export function hasPreviousEntry(historyState: unknown): boolean {
  if (historyState === null || typeof historyState !== "object") return false;
  const index = (historyState as { idx?: unknown }).idx;
  return typeof index === "number" && index > 0;
}

export function LegalFrame({ title, updated, children }: { title: string; updated: string; children: ReactNode }) {
  const navigate = useNavigate();

  function goBack() {
    if (hasPreviousEntry(window.history.state)) navigate(-1);
    else navigate("/");
  }

  return (
    <div className="flex min-h-screen flex-col">
      <header className="sticky top-0 z-20 border-b bg-background/75 backdrop-blur-md">
        <div className="mx-auto flex h-14 max-w-4xl items-center gap-3 px-4">
          <button
            type="button"
            onClick={goBack}
            aria-label="Retour"
            className="inline-flex size-9 items-center justify-center rounded-full border bg-card text-foreground transition-colors hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          >
            <ArrowLeft className="size-4" aria-hidden="true" />
          </button>
          <Link to="/" className="flex items-center gap-2 rounded-md font-heading font-semibold focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
            <span aria-hidden="true" className="flex"><Logo size={24} /></span>
            <span>Orvane</span>
          </Link>
          <div className="ml-auto">
            <ThemeSwitcher compact />
          </div>
        </div>
      </header>
      <main className="relative mx-auto w-full max-w-4xl flex-1 px-4 py-10 sm:py-14">
        <div
          aria-hidden="true"
          className="pointer-events-none absolute inset-x-8 top-10 -z-10 h-72 rounded-full bg-[radial-gradient(closest-side,hsl(var(--primary)/0.18),hsl(var(--accent)/0.08),transparent)] blur-2xl"
        />
        <article className="legal-text rounded-2xl border bg-card/90 p-6 shadow-sm sm:p-10">
          <h1 className="page-heading text-3xl font-bold tracking-tight sm:text-4xl">{title}</h1>
          <p className="mt-2 text-sm text-muted-foreground">{updated}</p>
          <div className="mt-8 grid gap-8">{children}</div>
        </article>
      </main>
      <SiteFooter />
    </div>
  );
}

/** One numbered section of a legal document. */
export function LegalSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="grid gap-3 text-[0.95rem] leading-relaxed text-foreground/90">
      <h2 className="font-heading text-xl font-semibold text-foreground">{title}</h2>
      {children}
    </section>
  );
}

/** A bulleted list inside a section. */
export function LegalList({ children }: { children: ReactNode }) {
  return <ul className="grid list-disc gap-1.5 pl-5 marker:text-primary">{children}</ul>;
}

export function MailLink({ address }: { address: string }) {
  return (
    <a href={`mailto:${address}`} className="font-medium text-primary underline-offset-4 hover:underline">
      {address}
    </a>
  );
}

export function SiteLink({ url }: { url: string }) {
  return (
    <a href={url} className="font-medium text-primary underline-offset-4 hover:underline">
      {url.replace(/^https?:\/\//, "")}
    </a>
  );
}
