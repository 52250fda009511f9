// The service worker across versions: a changed app is a new version whose
// worker takes over and deletes the old version's cache, and the shell of
// the version kept starts the app without a signal.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';
import { openPhone, startServer, tempDir, trustingHome, webDir } from './support.mjs';

const cleanup = [];
after(async () => {
  for (const fn of cleanup.reverse()) await fn();
});

async function shellCaches(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return (await caches.keys()).filter((n) => n.startsWith('topout-shell-'));
  });
}

test('a new version replaces the kept shell, and the kept shell starts without a signal', async () => {
  const root = tempDir('webroot');
  cleanup.push(() => fs.rmSync(root, { recursive: true, force: true }));
  fs.cpSync(path.join(webDir, 'app'), root, { recursive: true });
  const dataDir = tempDir('data');
  cleanup.push(() => fs.rmSync(dataDir, { recursive: true, force: true }));

  let server = await startServer({ dataDir, args: ['--web-root', root] });
  const first = server;
  cleanup.push(() => first.stop({ keepData: true }));
  const home = await trustingHome(server.caFile);
  cleanup.push(() => fs.rmSync(home, { recursive: true, force: true }));
  const phone = await openPhone({ home });
  cleanup.push(() => phone.context.close().catch(() => {}));
  const page = phone.page;

  await page.goto(`${server.url}/`);
  await page.getByRole('heading', { level: 1, name: 'Competitions' }).waitFor();
  const [v1] = await shellCaches(page);
  assert.ok(v1, 'a shell cache');

  // The same server, the same address, one file of the app changed.
  await server.stop({ keepData: true });
  fs.appendFileSync(path.join(root, 'style.css'), '\n/* another version */\n');
  server = await startServer({ dataDir, listen: first.address, args: ['--web-root', root] });
  const second = server;
  cleanup.push(() => second.stop({ keepData: true }));
  await page.reload();
  await page.getByRole('heading', { level: 1, name: 'Competitions' }).waitFor();
  let names = [];
  for (let i = 0; i < 100; i++) {
    names = await shellCaches(page);
    if (names.length === 1 && names[0] !== v1) break;
    await page.waitForTimeout(100);
  }
  assert.equal(names.length, 1, `one shell cache: ${names}`);
  assert.notEqual(names[0], v1);
  const version = await page.evaluate(() =>
    new URL(document.querySelector('link[rel="stylesheet"]').href).pathname.split('/')[2],
  );
  assert.ok(names[0].endsWith(version), `${names[0]} is the page's ${version}`);

  // Without a signal and without the server, the kept shell starts the app.
  await server.stop({ keepData: true });
  await phone.context.setOffline(true);
  await page.goto(`${first.url}/events/1/standings`);
  await page.getByRole('heading', { level: 1, name: 'Standings' }).waitFor();
  assert.deepEqual(phone.problems, []);
});
