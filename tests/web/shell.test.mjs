// The app shell: small (everything a phone loads at start, gzipped, the QR
// decoder, which only scanning loads, and the licence texts aside), and its
// modules preloaded so that the phone does not find them one import at a time.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { webDir } from './support.mjs';

test('the app shell is under 50 KB gzipped', () => {
  const app = path.join(webDir, 'app');
  let total = 0;
  const walk = (dir) => {
    for (const name of fs.readdirSync(dir)) {
      const p = path.join(dir, name);
      const rel = path.relative(app, p);
      if (fs.statSync(p).isDirectory()) {
        if (rel !== path.join('vendor', 'jsqr')) walk(p);
      } else if (!/^(LICEN[CS]E|VERSIONS)$/.test(name)) {
        total += zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length;
      }
    }
  };
  walk(app);
  assert.ok(total > 0);
  assert.ok(total < 50 * 1024, `${total} bytes gzipped`);
});

test('the shell preloads every module of the app, and only files that exist', () => {
  const app = path.join(webDir, 'app');
  const html = fs.readFileSync(path.join(app, 'index.html'), 'utf8');
  const preloaded = [...html.matchAll(/rel="modulepreload" href="\/static\/__VERSION__\/([^"]+)"/g)].map((m) => m[1]);
  for (const file of preloaded) assert.ok(fs.existsSync(path.join(app, file)), `${file} exists`);
  const entry = /<script type="module" src="\/static\/__VERSION__\/([^"]+)"/.exec(html)[1];
  const modules = fs
    .readdirSync(path.join(app, 'src'))
    .filter((f) => f.endsWith('.js'))
    .map((f) => `src/${f}`)
    .filter((f) => f !== entry);
  for (const m of modules) assert.ok(preloaded.includes(m), `${m} is preloaded`);
});
