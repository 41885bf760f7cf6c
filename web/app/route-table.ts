// Which paths exist, who may see them, and which module draws each page.
// A page module is loaded on first visit; until its file exists the route shows the
// page's heading with a short notice (see `pages.tsx`).

export type RouteKind = "public" | "open" | "protected";

export interface RouteEntry {
  path: string;
  kind: RouteKind;
  /** Module path from web/, default export = the page component. */
  module: string;
  /** Heading of the placeholder shown while the module does not exist yet. */
  heading: string;
  /** Protected pages drawn without the sidebar. */
  withoutLayout?: boolean;
}

export const ROUTES: readonly RouteEntry[] = [
  { path: "/", kind: "public", module: "pages/landing-page.tsx", heading: "Orvane" },
  { path: "/login", kind: "public", module: "pages/login-page.tsx", heading: "Connexion" },
  { path: "/register", kind: "public", module: "pages/register-page.tsx", heading: "Inscription" },
  { path: "/forgot-password", kind: "public", module: "pages/forgot-password-page.tsx", heading: "Mot de passe oublié" },
  { path: "/reset-password", kind: "public", module: "pages/reset-password-page.tsx", heading: "Nouveau mot de passe" },
  { path: "/verify-email-pending", kind: "public", module: "pages/verify-email-pending-page.tsx", heading: "Vérifie ton email" },

  { path: "/privacy", kind: "open", module: "pages/privacy-page.tsx", heading: "Politique de confidentialité" },
  { path: "/terms", kind: "open", module: "pages/terms-page.tsx", heading: "Conditions d'utilisation" },
  { path: "/admin", kind: "open", module: "pages/admin-page.tsx", heading: "Administration" },

  { path: "/setup", kind: "protected", module: "docs/setup-page.tsx", heading: "Configuration", withoutLayout: true },
  { path: "/dashboard", kind: "protected", module: "planning/dashboard-page.tsx", heading: "Dashboard TPI" },
  { path: "/gantt", kind: "protected", module: "planning/gantt-page.tsx", heading: "Gantt Timeline" },
  { path: "/kanban", kind: "protected", module: "planning/kanban-page.tsx", heading: "Kanban Board" },
  { path: "/journal", kind: "protected", module: "docs/journal-page.tsx", heading: "Journal de travail" },
  { path: "/jalons", kind: "protected", module: "docs/milestones-page.tsx", heading: "Jalons du projet" },
  { path: "/livrables", kind: "protected", module: "docs/deliverables-page.tsx", heading: "Livrables" },
  { path: "/cahier-des-charges", kind: "protected", module: "docs/specification-page.tsx", heading: "Cahier des charges" },
  { path: "/evaluation", kind: "protected", module: "docs/evaluation-page.tsx", heading: "Critères d'évaluation" },
  { path: "/dossier", kind: "protected", module: "docs/dossier-page.tsx", heading: "Dossier de projet" },
  { path: "/risques", kind: "protected", module: "docs/risks-page.tsx", heading: "Analyse de risques" },
  { path: "/changelog", kind: "protected", module: "pages/changelog-page.tsx", heading: "Changelog" },
  { path: "/feedback", kind: "protected", module: "pages/feedback-page.tsx", heading: "Feedback" },
  { path: "/faq", kind: "protected", module: "pages/help-page.tsx", heading: "FAQ" },
  { path: "/parametres", kind: "protected", module: "pages/settings-page.tsx", heading: "Paramètres" },
];

const PUBLIC_PATHS = new Set(ROUTES.filter((r) => r.kind === "public").map((r) => r.path));
const OPEN_PATHS = new Set(ROUTES.filter((r) => r.kind === "open").map((r) => r.path));

/** "/login/" and "/login" are the same page. */
export function normalizePath(pathname: string): string {
  if (pathname.length > 1 && pathname.endsWith("/")) return pathname.replace(/\/+$/, "") || "/";
  return pathname;
}

export type PathClass = "public" | "open" | "other";

export function classifyPath(pathname: string): PathClass {
  const path = normalizePath(pathname);
  if (PUBLIC_PATHS.has(path)) return "public";
  if (OPEN_PATHS.has(path)) return "open";
  return "other";
}

/** Where the session gate sends the user, or null to stay. */
export function sessionRedirect(pathname: string, signedIn: boolean): string | null {
  const kind = classifyPath(pathname);
  if (kind === "open") return null;
  if (signedIn && kind === "public") return "/dashboard";
  if (!signedIn && kind !== "public") return "/login";
  return null;
}

/** Where the setup gate sends the user: to the wizard while no project exists, away from it after. */
export function setupRedirect(pathname: string, hasProject: boolean): string | null {
  const onSetup = normalizePath(pathname) === "/setup";
  if (!hasProject && !onSetup) return "/setup";
  if (hasProject && onSetup) return "/dashboard";
  return null;
}
