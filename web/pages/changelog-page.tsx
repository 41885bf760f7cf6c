// The changelog page: the notes of the latest release, from the service in a browser and from
// the carried text inside the desktop shell (or when the service has nothing to show).

import { format, isValid, parse } from "date-fns";
import { fr } from "date-fns/locale";
import { Bug, ExternalLink, Sparkles, TriangleAlert, Zap, type LucideIcon } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useRecentChangelog } from "../api/account";
import { markChangelogSeen, useChangelogStatus } from "../app/changelog-status";
import { isDesktop } from "../app/desktop";
import { Badge, Card, CardContent, CardHeader, cn, Spinner } from "../components";
import { loadBundledChangelog } from "./changelog/bundled-changelog";
import {
  chooseDisplayedRelease,
  hasContent,
  isHttpsUrl,
  releasesFromAnswer,
  withoutDuplicates,
  type Release,
  type ReleaseEntry,
  type ReleaseNotes,
} from "./changelog/release-notes";

interface ListLook {
  list: keyof ReleaseNotes;
  title: string;
  icon: LucideIcon;
  /** Colour of the heading and icons. */
  tone: string;
}

// Shown in this order, each only when it has entries.
const LISTS: readonly ListLook[] = [
  { list: "breaking", title: "Changements majeurs", icon: TriangleAlert, tone: "text-amber-700 dark:text-amber-400" },
  { list: "features", title: "Nouveautés", icon: Sparkles, tone: "text-blue-700 dark:text-blue-400" },
  { list: "fixes", title: "Corrections", icon: Bug, tone: "text-emerald-700 dark:text-emerald-400" },
  { list: "perf", title: "Performance", icon: Zap, tone: "text-purple-700 dark:text-purple-400" },
];

/** "4 mai 2026" for a yyyy-MM-dd date; any other text as it is. */
export function releaseDateText(date: string): string {
  const day = parse(date, "yyyy-MM-dd", new Date());
  return /^\d{4}-\d{2}-\d{2}$/.test(date) && isValid(day) ? format(day, "d MMMM yyyy", { locale: fr }) : date;
}

function useBundledText(): string | null {
  const [text, setText] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    void loadBundledChangelog().then((loaded) => {
      if (current) setText(loaded);
    });
    return () => {
      current = false;
    };
  }, []);
  return text;
}

function EntryList({ look, entries }: { look: ListLook; entries: readonly ReleaseEntry[] }) {
  const Icon = look.icon;
  const headingId = `changelog-${look.list}`;
  return (
    <section aria-labelledby={headingId} className="grid gap-3">
      <h2 id={headingId} className={cn("flex items-center gap-2 font-heading text-base font-semibold", look.tone)}>
        <Icon className="size-4" aria-hidden="true" />
        {look.title}
      </h2>
      <ul className="grid gap-2">
        {entries.map((entry, index) => (
          <li key={index} className="flex items-start gap-2.5 text-sm">
            <Icon className={cn("mt-0.5 size-4 shrink-0", look.tone)} aria-hidden="true" />
            <span className="min-w-0 flex-1">{entry.message}</span>
            {entry.scope && (
              <Badge variant="outline" data-scope="" className="shrink-0 font-mono font-medium">
                {entry.scope}
              </Badge>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}

function ReleaseCard({ release }: { release: Release }) {
  const lists = LISTS.map((look) => ({ look, entries: withoutDuplicates(release[look.list]) })).filter(
    ({ entries }) => entries.length > 0,
  );
  return (
    <Card>
      <CardHeader className="flex-row flex-wrap items-center gap-3">
        <Badge className="text-sm">{"v" + release.version}</Badge>
        {release.date && <span className="text-sm text-muted-foreground">{releaseDateText(release.date)}</span>}
        {isHttpsUrl(release.compareUrl) && (
          <a
            href={release.compareUrl ?? undefined}
            target="_blank"
            rel="noopener noreferrer"
            className="ml-auto inline-flex items-center gap-1 text-sm font-medium text-primary underline-offset-4 hover:underline"
          >
            Voir sur GitHub <ExternalLink className="size-3.5" aria-hidden="true" />
          </a>
        )}
      </CardHeader>
      <CardContent className="grid gap-6">
        {hasContent(release) ? (
          lists.map(({ look, entries }) => <EntryList key={look.list} look={look} entries={entries} />)
        ) : (
          <p className="text-sm text-muted-foreground">Aucun changement notable dans cette version</p>
        )}
      </CardContent>
    </Card>
  );
}

export default function ChangelogPage() {
  const desktop = isDesktop();
  const service = useRecentChangelog(10);
  const bundledText = useBundledText();
  const status = useChangelogStatus();

  const loading = bundledText === null || (!desktop && service.isPending);
  const shown = useMemo(
    () =>
      loading
        ? undefined
        : chooseDisplayedRelease({
            desktop,
            serviceReleases: service.isSuccess ? releasesFromAnswer(service.data) : null,
            bundledText: bundledText ?? "",
          }),
    [loading, desktop, service.isSuccess, service.data, bundledText],
  );

  // Opening the notes of a release counts as having seen the latest version.
  const hasRelease = shown != null;
  useEffect(() => {
    if (hasRelease && status.settled && status.latestVersion !== null) markChangelogSeen(status.latestVersion);
  }, [hasRelease, status.settled, status.latestVersion]);

  return (
    <div data-page="changelog" className="mx-auto grid w-full max-w-3xl gap-6 p-4 md:p-8">
      <header className="grid gap-1">
        <h1 className="page-heading text-2xl font-bold">Changelog</h1>
        <p className="text-sm text-muted-foreground">Dernière mise à jour de Orvane</p>
      </header>

      {shown === undefined ? (
        <div className="flex justify-center py-12" role="status" aria-label="Chargement des notes de version">
          <Spinner />
        </div>
      ) : shown === null ? (
        <p className="rounded-lg border border-dashed p-6 text-center text-sm text-muted-foreground">
          Aucune release disponible
        </p>
      ) : (
        <ReleaseCard release={shown.release} />
      )}

      {shown !== undefined && (
        <footer className="text-center text-xs text-muted-foreground">
          {shown?.source === "github" ? "Données issues de GitHub Releases" : "Données issues du changelog embarqué"}
        </footer>
      )}
    </div>
  );
}
