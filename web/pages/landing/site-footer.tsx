import { Heart } from "lucide-react";
import { Link } from "react-router";
import { Logo } from "../../app/logo";

const linkClass =
  "rounded-sm text-muted-foreground transition-colors hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

/** Footer of the landing page and the legal pages. */
export function SiteFooter() {
  return (
    <footer className="border-t bg-card/40">
      <div className="mx-auto flex max-w-6xl flex-col items-center justify-between gap-4 px-6 py-8 text-sm sm:flex-row">
        <Link to="/" className="flex items-center gap-2 rounded-md font-heading font-semibold focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
          <span aria-hidden="true" className="flex"><Logo size={28} /></span>
          <span>Orvane</span>
        </Link>
        <nav aria-label="Informations légales" className="flex items-center gap-5">
          <Link to="/privacy" className={linkClass}>
            Confidentialité
          </Link>
          <Link to="/terms" className={linkClass}>
            CGU
          </Link>
        </nav>
        <p className="flex items-center gap-1.5 text-muted-foreground">
          Fait avec
          <Heart className="size-4 fill-destructive text-destructive" role="img" aria-label="amour" />
          pour les apprentis suisses
        </p>
      </div>
    </footer>
  );
}
