import { useState } from "react";
import { Link, useLocation, useNavigate } from "react-router";
import { ChevronDown, LogOut, Plus, User } from "lucide-react";
import { useProjectSettings } from "../api/documentation";
import { Button } from "../components/button";
import { cn } from "../components/cn";
import { AlertBell } from "./alerts/alert-bell";
import { useChangelogStatus } from "./changelog-status";
import { Logo } from "./logo";
import { isNavGroup, NAVIGATION, type NavItem } from "./navigation";
import { normalizePath } from "./route-table";
import { authClient, useSession } from "./session";
import { GlobalSearch } from "./search/global-search";
import { ThemeSwitcher } from "./theme";
import { TimeRecorderWidget } from "./timer/time-recorder-widget";
import { UpdateBanner } from "./updater/update-banner";

function NavLinkItem({ item, active }: { item: NavItem; active: boolean }) {
  const Icon = item.icon;
  return (
    <Link
      id={item.id}
      to={item.to}
      aria-current={active ? "page" : undefined}
      className={cn(
        "flex shrink-0 items-center gap-2.5 whitespace-nowrap rounded-lg px-3 py-1.5 text-sm font-medium transition-colors",
        "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        active ? "bg-primary/12 text-primary" : "text-muted-foreground hover:bg-muted hover:text-foreground",
      )}
    >
      <Icon className="size-4 shrink-0" aria-hidden="true" />
      <span>{item.label}</span>
      {item.to === "/changelog" && !active && <NewVersionBadge />}
    </Link>
  );
}

/** "v3.2.0", pulsing, while a version newer than the last one opened exists. */
function NewVersionBadge() {
  const { latestVersion, hasNewVersion } = useChangelogStatus();
  if (!hasNewVersion || latestVersion === null) return null;
  return (
    <span
      data-testid="changelog-new-version"
      className="ml-auto animate-pulse rounded-full bg-primary px-1.5 py-0.5 text-[0.65rem] font-semibold leading-none text-primary-foreground"
    >
      {"v" + latestVersion}
    </span>
  );
}

function Navigation() {
  const path = normalizePath(useLocation().pathname);
  const [documentsOpen, setDocumentsOpen] = useState(true);
  return (
    <nav aria-label="Navigation principale" className="flex gap-1 overflow-x-auto lg:flex-col lg:overflow-visible">
      {NAVIGATION.map((entry) => {
        if (!isNavGroup(entry)) return <NavLinkItem key={entry.id} item={entry} active={path === entry.to} />;
        const GroupIcon = entry.icon;
        return (
          <div key={entry.group} className="flex shrink-0 gap-1 lg:flex-col">
            <button
              type="button"
              aria-expanded={documentsOpen}
              onClick={() => setDocumentsOpen((open) => !open)}
              className="flex shrink-0 items-center gap-2.5 whitespace-nowrap rounded-lg px-3 py-1.5 text-sm font-medium text-muted-foreground transition-colors hover:bg-muted hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
            >
              <GroupIcon className="size-4 shrink-0" aria-hidden="true" />
              <span>{entry.group}</span>
              <ChevronDown
                className={cn("ml-auto size-4 transition-transform", !documentsOpen && "-rotate-90")}
                aria-hidden="true"
              />
            </button>
            {documentsOpen && (
              <div className="flex gap-1 lg:ml-3 lg:flex-col lg:border-l lg:pl-2">
                {entry.items.map((item) => (
                  <NavLinkItem key={item.id} item={item} active={path === item.to} />
                ))}
              </div>
            )}
          </div>
        );
      })}
    </nav>
  );
}

function UserBlock() {
  const session = useSession();
  const navigate = useNavigate();
  const [signingOut, setSigningOut] = useState(false);
  const user = session.data?.user;
  if (!user) return null;

  const signOut = async () => {
    setSigningOut(true);
    await authClient.signOut({ beforeClear: () => navigate("/", { replace: true }) });
  };

  return (
    <div className="flex items-center gap-3 rounded-xl border bg-card/70 p-2.5">
      {user.image ? (
        <img src={user.image} alt="" className="size-9 shrink-0 rounded-full object-cover" referrerPolicy="no-referrer" />
      ) : (
        <span className="flex size-9 shrink-0 items-center justify-center rounded-full bg-muted text-muted-foreground">
          <User className="size-4" aria-hidden="true" />
        </span>
      )}
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-semibold">{user.name}</p>
        <p className="truncate text-xs text-muted-foreground">{user.email}</p>
      </div>
      <Button
        variant="ghost"
        size="icon"
        title="Se deconnecter"
        aria-label="Se deconnecter"
        loading={signingOut}
        onClick={() => void signOut()}
      >
        {!signingOut && <LogOut aria-hidden="true" />}
      </Button>
    </div>
  );
}

/** Label of the main button: a journal entry on the journal, a task everywhere else. */
export function mainButtonLabel(pathname: string): string {
  return normalizePath(pathname) === "/journal" ? "Nouvelle entrée" : "Nouvelle Tâche";
}

export function Sidebar({ onMainAction }: { onMainAction: () => void }) {
  const location = useLocation();
  const settings = useProjectSettings();
  const projectName = settings.data?.projectName?.trim() || "Orvane";

  return (
    <aside
      className={cn(
        "no-print z-30 flex shrink-0 flex-col gap-4 border-b bg-card/80 px-3 py-2 backdrop-blur",
        "lg:sticky lg:top-0 lg:h-screen lg:w-64 lg:border-b-0 lg:border-r lg:px-4 lg:py-5",
      )}
    >
      <Link to="/dashboard" className="hidden items-center gap-3 rounded-lg lg:flex">
        <Logo size={40} />
        <div className="min-w-0">
          <p className="font-heading text-lg font-bold leading-tight">Orvane</p>
          <p className="truncate text-xs text-muted-foreground" data-testid="sidebar-project-name">
            {projectName}
          </p>
        </div>
      </Link>

      <div className="hidden lg:block">
        <GlobalSearch />
      </div>

      <UpdateBanner />

      <div className="hidden lg:block">
        <ThemeSwitcher />
      </div>

      <div className="min-h-0 lg:-mx-1 lg:flex-1 lg:overflow-y-auto lg:px-1">
        <Navigation />
      </div>

      <div className="hidden flex-col gap-3 lg:flex">
        <UserBlock />
        <AlertBell />
        <TimeRecorderWidget />
        <Button id="btn-new-task" size="lg" className="w-full" onClick={onMainAction}>
          <Plus aria-hidden="true" />
          {mainButtonLabel(location.pathname)}
        </Button>
      </div>
    </aside>
  );
}
