import { useRef, useState } from "react";
import * as DialogPrimitive from "@radix-ui/react-dialog";
import { Menu, X } from "lucide-react";
import { Link } from "react-router";
import { Logo } from "../../app/logo";
import { LinkButton } from "./link-button";

export interface AnchorLink {
  href: string;
  label: string;
}

/** The page's sections; the download one only exists outside the desktop application. */
export function anchorLinks(desktop: boolean): AnchorLink[] {
  const links = [
    { href: "#features", label: "Fonctionnalités" },
    { href: "#benefits", label: "Avantages" },
    { href: "#testimonials", label: "Témoignages" },
  ];
  return desktop ? links : [...links, { href: "#download", label: "Télécharger" }];
}

const anchorClass =
  "rounded-md px-2 py-1 text-sm font-medium text-muted-foreground transition-colors hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

function Brand({ size }: { size: number }) {
  return (
    <span className="flex items-center gap-2 font-heading text-lg font-bold">
      <span aria-hidden="true" className="flex"><Logo size={size} /></span>
      <span>Orvane</span>
    </span>
  );
}

/** The narrow-screen menu: a modal panel from the right that keeps the focus inside while open. */
function MobileMenu({ links }: { links: AnchorLink[] }) {
  const [open, setOpen] = useState(false);
  const firstLink = useRef<HTMLAnchorElement>(null);
  const close = () => setOpen(false);

  return (
    <DialogPrimitive.Root open={open} onOpenChange={setOpen}>
      <DialogPrimitive.Trigger
        aria-label="Ouvrir le menu"
        className="inline-flex size-10 items-center justify-center rounded-lg border bg-card text-foreground transition-colors hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:hidden"
      >
        <Menu className="size-5" aria-hidden="true" />
      </DialogPrimitive.Trigger>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay className="landing-menu-overlay fixed inset-0 z-50 bg-overlay/50 backdrop-blur-sm" />
        <DialogPrimitive.Content
          aria-describedby={undefined}
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            firstLink.current?.focus();
          }}
          className="landing-menu-panel fixed inset-y-0 right-0 z-50 flex w-[min(20rem,85vw)] flex-col gap-6 border-l bg-card p-5 shadow-2xl focus:outline-none"
        >
          <div className="flex items-center justify-between">
            <Brand size={32} />
            <DialogPrimitive.Close
              aria-label="Fermer le menu"
              className="inline-flex size-9 items-center justify-center rounded-lg text-muted-foreground transition-colors hover:bg-muted hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
            >
              <X className="size-5" aria-hidden="true" />
            </DialogPrimitive.Close>
          </div>
          <DialogPrimitive.Title className="sr-only">Menu principal</DialogPrimitive.Title>
          <nav aria-label="Sections" className="grid gap-1">
            {links.map((link, index) => (
              <a
                key={link.href}
                ref={index === 0 ? firstLink : undefined}
                href={link.href}
                onClick={close}
                className="rounded-lg px-3 py-2.5 text-base font-medium text-foreground transition-colors hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
              >
                {link.label}
              </a>
            ))}
          </nav>
          <div className="mt-auto grid gap-2">
            <LinkButton to="/login" variant="outline" className="w-full" onClick={close}>
              Se connecter
            </LinkButton>
            <LinkButton to="/register" className="w-full" onClick={close}>
              Commencer
            </LinkButton>
          </div>
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}

export function LandingHeader({ desktop }: { desktop: boolean }) {
  const links = anchorLinks(desktop);
  return (
    <header className="fixed inset-x-0 top-0 z-40 border-b border-border/60 bg-background/70 backdrop-blur-md">
      <div className="mx-auto flex h-16 max-w-6xl items-center justify-between gap-4 px-4 sm:px-6">
        <Link to="/" className="rounded-md focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
          <Brand size={32} />
        </Link>
        <nav aria-label="Sections" className="hidden items-center gap-4 md:flex">
          {links.map((link) => (
            <a key={link.href} href={link.href} className={anchorClass}>
              {link.label}
            </a>
          ))}
        </nav>
        <div className="hidden items-center gap-2 md:flex">
          <LinkButton to="/login" variant="ghost" size="sm">
            Se connecter
          </LinkButton>
          <LinkButton to="/register" size="sm">
            Commencer
          </LinkButton>
        </div>
        <MobileMenu links={links} />
      </div>
    </header>
  );
}
