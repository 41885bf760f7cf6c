import { describe, expect, it } from "vitest";
import { readSiteConfig, SITE_DEFAULTS } from "./site-config";

describe("site settings", () => {
  it("takes each setting from the build environment, trimmed, without a trailing slash on the site", () => {
    expect(
      readSiteConfig({
        VITE_OPERATOR_NAME: "  Atelier Exemple Sàrl ",
        VITE_CONTACT_EMAIL: "aide@exemple.ch",
        VITE_PUBLIC_SITE_URL: "https://tpi.exemple.ch//",
        VITE_RELEASES_URL: "https://exemple.ch/versions",
      }),
    ).toEqual({
      operatorName: "Atelier Exemple Sàrl",
      contactEmail: "aide@exemple.ch",
      siteUrl: "https://tpi.exemple.ch",
      releasesUrl: "https://exemple.ch/versions",
    });
  });

  it.each([
    { name: "missing", env: {} },
    { name: "blank", env: { VITE_OPERATOR_NAME: " ", VITE_RELEASES_URL: "", VITE_PUBLIC_SITE_URL: "  " } },
    { name: "not an address", env: { VITE_RELEASES_URL: "javascript:alert(1)", VITE_PUBLIC_SITE_URL: "exemple.ch" } },
  ])("falls back to the defaults when values are $name", ({ env }) => {
    expect(readSiteConfig(env)).toEqual(SITE_DEFAULTS);
  });
});
