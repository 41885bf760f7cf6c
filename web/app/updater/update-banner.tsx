import { Download, RefreshCw, X } from "lucide-react";
import { Button } from "../../components/button";
import { cn } from "../../components/cn";
import { isDesktop } from "../desktop";
import { useUpdater } from "./use-updater";
import { bannerView } from "./updater-state";

function CloseButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      aria-label="Fermer"
      title="Fermer"
      className="shrink-0 rounded-md p-0.5 opacity-70 transition-opacity hover:opacity-100 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
    >
      <X className="size-4" aria-hidden="true" />
    </button>
  );
}

/** The sidebar's notice of a new release, its download and the restart (desktop only). */
export function UpdateBanner() {
  const updater = useUpdater();
  if (!updater || !isDesktop()) return null;
  const view = bannerView(updater);
  if (view.kind === "hidden") return null;

  if (view.kind === "available") {
    return (
      <div
        data-testid="update-banner"
        data-status="available"
        className="rounded-xl border border-blue-500/30 bg-blue-500/10 p-3 text-blue-900 dark:text-blue-100"
      >
        <div className="flex items-center gap-2">
          <Download className="size-4 shrink-0 text-blue-600 dark:text-blue-300" aria-hidden="true" />
          <p className="min-w-0 flex-1 truncate text-sm font-bold">{view.title}</p>
          <CloseButton onClick={updater.dismiss} />
        </div>
        {view.notes !== "" && (
          <p className="mt-1 line-clamp-2 whitespace-pre-line text-xs text-blue-900/80 dark:text-blue-100/80">
            {view.notes}
          </p>
        )}
        <Button size="sm" className="mt-2 w-full" onClick={() => void updater.installUpdate()}>
          Installer et redémarrer
        </Button>
      </div>
    );
  }

  if (view.kind === "downloading") {
    return (
      <div
        data-testid="update-banner"
        data-status="downloading"
        className="rounded-xl border border-blue-500/30 bg-blue-500/10 px-3 py-2 text-blue-900 dark:text-blue-100"
      >
        <div className="flex items-center gap-2 text-sm font-medium" role="status">
          <RefreshCw className="size-4 shrink-0 animate-spin text-blue-600 dark:text-blue-300" aria-hidden="true" />
          <span>{view.label}</span>
        </div>
        {view.percent !== null && (
          <div
            className="mt-2 h-1 overflow-hidden rounded-full bg-blue-500/20"
            role="progressbar"
            aria-label="Progression du téléchargement"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={view.percent}
          >
            <div className="h-full rounded-full bg-blue-600 transition-[width] dark:bg-blue-400" style={{ width: `${view.percent}%` }} />
          </div>
        )}
      </div>
    );
  }

  if (view.kind === "ready") {
    return (
      <div
        data-testid="update-banner"
        data-status="ready"
        role="status"
        className="flex items-center gap-2 rounded-xl border border-green-500/30 bg-green-500/10 px-3 py-2 text-sm font-medium text-green-900 dark:text-green-100"
      >
        <RefreshCw className="size-4 shrink-0 text-green-600 dark:text-green-300" aria-hidden="true" />
        <span>{view.label}</span>
      </div>
    );
  }

  return (
    <div
      data-testid="update-banner"
      data-status="error"
      role="alert"
      className={cn(
        "flex items-center gap-2 rounded-xl border border-red-500/30 bg-red-500/10 px-3 py-2 text-sm font-medium",
        "text-red-900 dark:text-red-100",
      )}
    >
      <p className="min-w-0 flex-1 truncate" title={view.label}>
        {view.label}
      </p>
      <CloseButton onClick={updater.dismiss} />
    </div>
  );
}
