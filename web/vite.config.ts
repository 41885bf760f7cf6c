import { existsSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import { searchForWorkspaceRoot } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { newestReleaseVersion } from "./pages/changelog/release-notes.ts";

// The local service the dev server forwards API and socket traffic to.
const serviceUrl = process.env.ORVANE_SERVICE_URL ?? "http://127.0.0.1:3000";

// The release notes the UI carries. The frame needs only the newest version (fixed here at build
// time); the whole text is loaded by the changelog page alone.
const changelogFile = fileURLToPath(new URL("../CHANGELOG.md", import.meta.url));
const bundledVersion = existsSync(changelogFile) ? newestReleaseVersion(readFileSync(changelogFile, "utf8")) : null;

export default defineConfig({
  plugins: [react(), tailwindcss()],
  define: {
    __ORVANE_CHANGELOG_VERSION__: JSON.stringify(bundledVersion),
  },
  build: {
    // The service serves this folder as DIST_PATH, next to its own binary.
    outDir: "../build/bin/web-dist",
    emptyOutDir: true,
    assetsDir: "assets",
    sourcemap: false,
    // The workbook writer (about 930 kB) is one chunk fetched only when a workbook is exported.
    chunkSizeWarningLimit: 1000,
  },
  server: {
    // The dev server may read the carried release notes beside the web folder, nothing else there.
    fs: { allow: [searchForWorkspaceRoot(process.cwd()), changelogFile] },
    proxy: {
      "/api": { target: serviceUrl, changeOrigin: false },
      "/socket.io": { target: serviceUrl, ws: true, changeOrigin: false },
    },
  },
  test: {
    environment: "jsdom",
    include: ["{app,api,records,components,pages,planning,docs}/**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**"],
    setupFiles: ["./test/setup.ts"],
    // Page tests render whole pages in jsdom; a busy 2-core machine can take several seconds.
    testTimeout: 20_000,
  },
});
