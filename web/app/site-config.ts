// Who runs this copy of Orvane and where its public pages live. Each deployment sets these at
// build time (VITE_… variables); the legal pages, the landing page and the canonical links all
// read them from here so the operator's details are never repeated across the texts.

export interface SiteConfig {
  /** Name of the operator responsible for the service and its data. */
  operatorName: string;
  /** Address for privacy requests and any question about the service. */
  contactEmail: string;
  /** Public address of the site, without a trailing "/". */
  siteUrl: string;
  /** Page listing the desktop releases, opened by the download buttons. */
  releasesUrl: string;
}

type Env = Record<string, unknown>;

export const SITE_DEFAULTS = {
  operatorName: "Orvane",
  contactEmail: "contact@orvane.ch",
  siteUrl: "https://orvane.ch",
  releasesUrl: "https://orvane.ch/telechargements",
} as const satisfies SiteConfig;

function text(env: Env, key: string): string | null {
  const value = env[key];
  if (typeof value !== "string") return null;
  const trimmed = value.trim();
  return trimmed === "" ? null : trimmed;
}

/** Only http(s) addresses are accepted; anything else falls back, so a typo cannot become a script link. */
function address(env: Env, key: string): string | null {
  const value = text(env, key);
  if (value === null) return null;
  try {
    const url = new URL(value);
    return url.protocol === "https:" || url.protocol === "http:" ? value : null;
  } catch {
    return null;
  }
}

/** Reads the settings from a build environment; missing or unusable values take the defaults. */
export function readSiteConfig(env: Env): SiteConfig {
  return {
    operatorName: text(env, "VITE_OPERATOR_NAME") ?? SITE_DEFAULTS.operatorName,
    contactEmail: text(env, "VITE_CONTACT_EMAIL") ?? SITE_DEFAULTS.contactEmail,
    siteUrl: (address(env, "VITE_PUBLIC_SITE_URL") ?? SITE_DEFAULTS.siteUrl).replace(/\/+$/, ""),
    releasesUrl: address(env, "VITE_RELEASES_URL") ?? SITE_DEFAULTS.releasesUrl,
  };
}

export const siteConfig: SiteConfig = readSiteConfig(import.meta.env as Env);
