import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The local service the dev server forwards API and socket traffic to.
const serviceUrl = process.env.ORVANE_SERVICE_URL ?? "http://127.0.0.1:3000";

export default defineConfig({
  plugins: [react(), tailwindcss()],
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
  },
});
