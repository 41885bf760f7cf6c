import { normalizePath } from "./route-table";
import { siteConfig } from "./site-config";

export interface PageMeta {
  title: string;
  description: string;
}

export const DEFAULT_META: PageMeta = {
  title: "Orvane",
  description: "Orvane — outil de planification et suivi pour le Travail Pratique Individuel.",
};

export const PAGE_META: Readonly<Record<string, PageMeta>> = {
  "/": {
    title: "Orvane — Planifiez et réussissez votre TPI",
    description:
      "La plateforme complète pour planifier, documenter et suivre votre Travail Pratique Individuel. Gantt, Kanban, journal de bord et génération du dossier.",
  },
  "/login": {
    title: "Connexion — Orvane",
    description: "Connectez-vous à Orvane pour accéder à votre projet TPI.",
  },
  "/register": {
    title: "Inscription — Orvane",
    description: "Créez votre compte Orvane gratuitement et commencez à planifier votre TPI.",
  },
  "/privacy": {
    title: "Politique de confidentialité — Orvane",
    description: "Politique de confidentialité de Orvane.",
  },
  "/terms": {
    title: "Conditions d'utilisation — Orvane",
    description: "Conditions générales d'utilisation de Orvane.",
  },
  "/dashboard": { title: "Dashboard — Orvane", description: "Tableau de bord de votre projet TPI." },
  "/gantt": {
    title: "Gantt Timeline — Orvane",
    description: "Diagramme de Gantt interactif pour planifier votre TPI.",
  },
  "/kanban": { title: "Kanban Board — Orvane", description: "Tableau Kanban pour gérer vos tâches TPI." },
  "/journal": {
    title: "Journal de travail — Orvane",
    description: "Journal de travail quotidien pour documenter votre TPI.",
  },
  "/jalons": { title: "Jalons — Orvane", description: "Jalons et étapes clés de votre projet TPI." },
  "/livrables": { title: "Livrables — Orvane", description: "Gestion des livrables de votre projet TPI." },
  "/cahier-des-charges": {
    title: "Cahier des charges — Orvane",
    description: "Cahier des charges de votre projet TPI.",
  },
  "/evaluation": {
    title: "Grille d'évaluation — Orvane",
    description: "Critères d'évaluation et auto-évaluation pour votre TPI.",
  },
  "/dossier": {
    title: "Dossier de projet — Orvane",
    description: "Génération et gestion du dossier de projet TPI.",
  },
  "/risques": {
    title: "Analyse de risques — Orvane",
    description: "Analyse et gestion des risques de votre projet TPI.",
  },
  "/parametres": { title: "Paramètres — Orvane", description: "Paramètres de votre projet Orvane." },
  "/setup": { title: "Configuration — Orvane", description: "Configurez votre projet Orvane." },
};

export function pageMetaFor(pathname: string): PageMeta {
  return PAGE_META[normalizePath(pathname)] ?? DEFAULT_META;
}

/** The site address, the path and exactly one "/" at the end. */
export function canonicalUrl(site: string, pathname: string): string {
  const path = normalizePath(pathname);
  return path === "/" ? `${site}/` : `${site}${path}/`;
}

function setMeta(attribute: "name" | "property", key: string, content: string): void {
  let element = document.head.querySelector<HTMLMetaElement>(`meta[${attribute}="${key}"]`);
  if (!element) {
    element = document.createElement("meta");
    element.setAttribute(attribute, key);
    document.head.appendChild(element);
  }
  element.setAttribute("content", content);
}

/** Title, description, Open Graph and card tags, and the canonical link of a path. */
export function applyPageMeta(pathname: string): void {
  const meta = pageMetaFor(pathname);
  const url = canonicalUrl(siteConfig.siteUrl, pathname);
  document.title = meta.title;
  setMeta("name", "description", meta.description);
  setMeta("property", "og:title", meta.title);
  setMeta("property", "og:description", meta.description);
  setMeta("property", "og:url", url);
  setMeta("name", "twitter:title", meta.title);
  setMeta("name", "twitter:description", meta.description);
  let canonical = document.head.querySelector<HTMLLinkElement>('link[rel="canonical"]');
  if (!canonical) {
    canonical = document.createElement("link");
    canonical.rel = "canonical";
    document.head.appendChild(canonical);
  }
  canonical.href = url;
}
