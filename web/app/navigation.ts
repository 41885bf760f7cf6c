import {
  Award,
  ChartGantt,
  CircleQuestionMark,
  ClipboardList,
  FileText,
  Flag,
  FolderOpen,
  Newspaper,
  LayoutDashboard,
  MessageSquare,
  NotebookPen,
  Package,
  Settings,
  ShieldExclamationPoint,
  SquareKanban,
  type LucideIcon,
} from "lucide-react";
import { normalizePath } from "./route-table";

export interface NavItem {
  /** Element id, also an anchor of the guided tour. */
  id: string;
  label: string;
  to: string;
  icon: LucideIcon;
}

export interface NavGroup {
  group: string;
  icon: LucideIcon;
  items: NavItem[];
}

export type NavEntry = NavItem | NavGroup;

export const NAVIGATION: readonly NavEntry[] = [
  { id: "nav-dashboard", label: "Dashboard", to: "/dashboard", icon: LayoutDashboard },
  { id: "nav-gantt", label: "Gantt Timeline", to: "/gantt", icon: ChartGantt },
  { id: "nav-kanban", label: "Kanban Board", to: "/kanban", icon: SquareKanban },
  { id: "nav-journal", label: "Journal", to: "/journal", icon: NotebookPen },
  { id: "nav-jalons", label: "Jalons", to: "/jalons", icon: Flag },
  { id: "nav-evaluation", label: "Évaluation", to: "/evaluation", icon: Award },
  {
    group: "Documents",
    icon: FolderOpen,
    items: [
      { id: "nav-cdc", label: "Cahier des charges", to: "/cahier-des-charges", icon: FileText },
      { id: "nav-dossier", label: "Dossier de projet", to: "/dossier", icon: ClipboardList },
      { id: "nav-livrables", label: "Livrables", to: "/livrables", icon: Package },
      { id: "nav-risques", label: "Analyse de risques", to: "/risques", icon: ShieldExclamationPoint },
    ],
  },
  { id: "nav-changelog", label: "Changelog", to: "/changelog", icon: Newspaper },
  { id: "nav-faq", label: "FAQ", to: "/faq", icon: CircleQuestionMark },
  { id: "nav-feedback", label: "Feedback", to: "/feedback", icon: MessageSquare },
  { id: "nav-parametres", label: "Paramètres", to: "/parametres", icon: Settings },
];

/** Title of the narrow-screen header for each page of the navigation. */
export const HEADER_TITLES: Readonly<Record<string, string>> = {
  "/dashboard": "Dashboard TPI",
  "/gantt": "Gantt Timeline",
  "/kanban": "Kanban Board",
  "/journal": "Journal de travail",
  "/jalons": "Jalons du projet",
  "/evaluation": "Critères d'évaluation",
  "/cahier-des-charges": "Cahier des charges",
  "/dossier": "Dossier de projet",
  "/livrables": "Livrables",
  "/risques": "Analyse de risques",
  "/changelog": "Changelog",
  "/faq": "FAQ",
  "/feedback": "Feedback",
  "/parametres": "Paramètres",
};

export function headerTitleFor(pathname: string): string {
  return HEADER_TITLES[normalizePath(pathname)] ?? "Orvane";
}

export function isNavGroup(entry: NavEntry): entry is NavGroup {
  return "group" in entry;
}
