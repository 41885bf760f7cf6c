import { Download, ExternalLink, HardDrive, Monitor, RefreshCw, Terminal, UserX, WifiOff } from "lucide-react";
import type { LucideIcon } from "lucide-react";
import { siteConfig } from "../../app/site-config";
import { cn } from "../../components/cn";
import { ExternalLinkButton } from "./link-button";
import { orderSystems, type DesktopSystem } from "./platform";

const SYSTEMS: Record<DesktopSystem, { name: string; formats: string; button: string; icon: LucideIcon }> = {
  windows: { name: "Windows", formats: ".msi / .exe (NSIS)", button: "Télécharger pour Windows", icon: Monitor },
  linux: { name: "Linux", formats: ".deb / .rpm / AppImage", button: "Télécharger pour Linux", icon: Terminal },
};

const CHIPS: { label: string; icon: LucideIcon }[] = [
  { label: "Mode hors-ligne complet avec SQLite", icon: WifiOff },
  { label: "Aucun compte requis", icon: UserX },
  { label: "Données stockées localement", icon: HardDrive },
  { label: "Mises à jour automatiques", icon: RefreshCw },
];

/** The desktop packages, the visitor's own system first and recommended. */
export function DownloadSection({ recommended }: { recommended: DesktopSystem | null }) {
  const releasesUrl = siteConfig.releasesUrl;
  return (
    <section id="download" className="scroll-mt-20 px-4 py-20 sm:px-6">
      <div className="mx-auto flex max-w-4xl flex-col items-center gap-6 text-center">
        <span className="inline-flex items-center gap-2 rounded-full border border-accent/30 bg-accent/10 px-4 py-1.5 text-sm font-medium text-accent">
          <Download className="size-4" aria-hidden="true" />
          Application desktop
        </span>
        <h2 className="font-heading text-3xl font-bold tracking-tight sm:text-4xl">Emportez votre TPI partout</h2>
        <p className="max-w-2xl text-lg text-muted-foreground">
          Travaillez sans connexion grâce à l'application desktop. Vos données restent sur votre machine,
          synchronisées localement avec SQLite.
        </p>
        <ul className="mt-4 grid w-full gap-5 sm:grid-cols-2" aria-label="Systèmes disponibles">
          {orderSystems(recommended).map((system) => {
            const { name, formats, button, icon: Icon } = SYSTEMS[system];
            const highlighted = system === recommended;
            return (
              <li
                key={system}
                data-system={system}
                className={cn(
                  "relative flex flex-col items-center gap-4 rounded-2xl border bg-card p-7 shadow-sm",
                  highlighted && "border-primary shadow-lg shadow-primary/15 ring-2 ring-primary/40",
                )}
              >
                {highlighted && (
                  <span className="absolute -top-3 rounded-full bg-primary px-3 py-1 text-xs font-semibold text-primary-foreground">
                    Recommandé
                  </span>
                )}
                <span className="inline-flex size-14 items-center justify-center rounded-2xl bg-muted text-foreground">
                  <Icon className="size-7" aria-hidden="true" />
                </span>
                <div>
                  <h3 className="font-heading text-xl font-semibold">{name}</h3>
                  <p className="text-sm text-muted-foreground">{formats}</p>
                </div>
                <ExternalLinkButton
                  href={releasesUrl}
                  variant={highlighted ? "default" : "secondary"}
                  className="w-full"
                >
                  <Download aria-hidden="true" />
                  {button}
                </ExternalLinkButton>
              </li>
            );
          })}
        </ul>
        <ul className="flex flex-wrap justify-center gap-2">
          {CHIPS.map(({ label, icon: Icon }) => (
            <li key={label} className="inline-flex items-center gap-2 rounded-full border bg-card/70 px-3 py-1.5 text-sm">
              <Icon className="size-4 text-primary" aria-hidden="true" />
              {label}
            </li>
          ))}
        </ul>
        <a
          href={releasesUrl}
          target="_blank"
          rel="noopener noreferrer"
          className="inline-flex items-center gap-1.5 rounded-sm text-sm font-medium text-primary underline-offset-4 hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          Voir les notes de version
          <ExternalLink className="size-3.5" aria-hidden="true" />
        </a>
      </div>
    </section>
  );
}
