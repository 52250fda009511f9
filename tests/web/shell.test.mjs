// The app shell: small (everything a phone loads at start, gzipped, the QR
// decoder, which only scanning loads, and the licence texts aside), and its
// modules preloaded so that the phone does not find them one import at a time
// (the pages loaded only where they are opened aside).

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
  // The pages the entry loads on their own (`import('./x.js')`, the live
  // results and the judge's page) are not the climbers' shell.
  const source = fs.readFileSync(path.join(app, entry), 'utf8');
  const own = [...source.matchAll(/import\('\.\/([a-z_]+\.js)'\)/g)].map((m) => `src/${m[1]}`);
  assert.ok(own.length > 0, 'the entry loads some pages on their own');
  for (const m of own) {
    assert.ok(fs.existsSync(path.join(app, m)), `${m} exists`);
    assert.ok(!preloaded.includes(m), `${m} is not preloaded`);
  }
  const modules = fs
    .readdirSync(path.join(app, 'src'))
    .filter((f) => f.endsWith('.js'))
    .map((f) => `src/${f}`)
    .filter((f) => f !== entry && !own.includes(f));
  for (const m of modules) assert.ok(preloaded.includes(m), `${m} is preloaded`);
});
