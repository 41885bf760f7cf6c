// Debian's Chromium, driven by the e2e folder's playwright-core, for the benchmarks run in a page.

import { createRequire } from 'node:module';
import path from 'node:path';
import { repoRoot } from './service.mjs';

const require = createRequire(path.join(repoRoot, 'e2e', 'package.json'));
const { chromium } = require('playwright-core');

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
}
