import type { ReactNode } from "react";
import { Link } from "react-router";
import { Logo } from "../../app/logo";
import { ThemeSwitcher } from "../../app/theme";

/** The frame shared by the five account pages: logo, heading, subtitle, then the page's content. */
export function AccountShell({
  heading,
  subtitle,
  children,
  footer,
}: {
  heading: string;
  subtitle?: ReactNode;
  children: ReactNode;
  footer?: ReactNode;
}) {
  return (
    <div className="relative flex min-h-screen flex-col items-center justify-center px-4 py-12">
      <div className="fixed right-4 top-4 z-10">
        <ThemeSwitcher compact />
      </div>
      <main className="flex w-full max-w-sm flex-col gap-6">
        <div className="flex flex-col items-center gap-3 text-center">
          <Link
            to="/"
            aria-label="Orvane — accueil"
            className="rounded-xl focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background"
          >
            <Logo size={48} />
          </Link>
          <h1 className="page-heading text-3xl font-bold tracking-tight">{heading}</h1>
          {subtitle && <p className="text-sm text-muted-foreground">{subtitle}</p>}
        </div>
        <div className="rounded-xl border bg-card p-6 shadow-sm">{children}</div>
        {footer && <div className="flex flex-col items-center gap-2 text-center text-sm text-muted-foreground">{footer}</div>}
      </main>
    </div>
  );
}

/** Red framed box above a form. An alert is announced as soon as it is inserted. */
export function ErrorBox({ message, className = "mb-4" }: { message: string | null; className?: string }) {
  if (!message) return null;
  return (
    <p
      role="alert"
      className={`rounded-lg border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm text-destructive ${className}`}
    >
      {message}
    </p>
  );
}

/** Blue framed box for a confirmation. */
export function InfoBox({ children }: { children: ReactNode }) {
  return (
    <p
      role="status"
      className="rounded-lg border border-primary/40 bg-primary/10 px-3 py-2 text-sm text-foreground"
    >
      {children}
    </p>
  );
}

/** Link styled for the page footers and forms. */
export function TextLink({ to, children, newTab = false }: { to: string; children: ReactNode; newTab?: boolean }) {
  return (
    <Link
      to={to}
      className="font-medium text-primary underline-offset-4 hover:underline focus-visible:underline focus-visible:outline-none"
      {...(newTab ? { target: "_blank", rel: "noopener noreferrer" } : {})}
    >
      {children}
    </Link>
  );
}

/** The two legal links under a form. */
export function LegalLinks() {
  return (
    <p>
      <TextLink to="/privacy">Politique de confidentialité</TextLink>
      <span aria-hidden="true"> · </span>
      <TextLink to="/terms">Conditions d'utilisation</TextLink>
    </p>
  );
}
