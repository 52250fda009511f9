// Runs the browser tests with node's test runner; exits 77 (skipped) when
// what they need is not on this machine: chromium on PATH, web/node_modules
// (npm install in web/), certutil, qrencode and ffmpeg.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const webDir = process.env.TOPOUT_WEB_DIR || path.resolve(here, '../../web');
const onPath = (name) =>
  (process.env.PATH || '').split(path.delimiter).some((d) => d && fs.existsSync(path.join(d, name)));

const missing = [];
for (const tool of ['chromium', 'certutil', 'qrencode', 'ffmpeg']) if (!onPath(tool)) missing.push(tool);
if (!fs.existsSync(path.join(webDir, 'node_modules', 'playwright-core')))
  missing.push(`${path.join(webDir, 'node_modules')} (run npm install in web/)`);
if (missing.length) {
  console.log(`Skipped: missing ${missing.join(', ')}`);
  process.exit(77);
}

const files = process.argv.slice(2).length
  ? process.argv.slice(2)
  : fs.readdirSync(here).filter((f) => f.endsWith('.test.mjs')).map((f) => path.join(here, f));
const r = spawnSync(process.execPath, ['--test', '--test-concurrency=1', ...files], { stdio: 'inherit' });
process.exit(r.status ?? 1);
