// The app shell stays small: everything a phone loads at start, gzipped,
// the QR decoder (loaded only for scanning) and the licence texts aside.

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
