// The climbers' road end to end on a phone-sized chromium against the real
// topout-server: sign-up, registration, check-in by camera and by photo, the
// scorecard with and without a signal, the standings, and the
// administrators' rejection of a line.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  adminCall,
  adminProbe,
  adminSignIn,
  checkInPayload,
  inPage,
  openPhone,
  pageFaults,
  probe,
  publicGet,
  qrFiles,
  startServer,
  tempDir,
  trustingHome,
} from './support.mjs';

const A = { name: 'Ana Climber', email: 'ana.web@example.com', password: 'crimp-and-smear' };
const B = { name: 'Radu <b>x</b>', email: 'radu.web@example.com', password: 'gritstone-22' };
const screens = process.env.TOPOUT_WEB_SCREENS || '';

let server;
let home;
let work;
let eventId;
let phoneA;
let phoneB;
const phones = [];

async function shot(page, name) {
  if (screens) await page.screenshot({ path: path.join(screens, `web_${name}.png`) });
}

async function phone(options) {
  const p = await openPhone({ home, ...options });
  phones.push(p);
  return p;
}

async function signUp(page, who) {
  await page.goto(`${server.url}/signup`);
  await page.getByLabel('Name').fill(who.name);
  await page.getByLabel('E-mail').fill(who.email);
  await page.getByLabel('Password', { exact: true }).fill(who.password);
  await page.getByRole('button', { name: 'Sign up' }).click();
  await page.getByRole('button', { name: 'Sign out' }).waitFor();
}

// One line of the scorecard, by its route's name.
function line(page, route) {
  return page.locator('li.route').filter({ has: page.getByRole('heading', { name: route, exact: true }) });
}

function choice(page, route, label) {
  return page.getByRole('radiogroup', { name: route, exact: true }).getByRole('radio', { name: label, exact: true });
}

async function card(page) {
  const reply = await inPage(page, 'GET', `events/${eventId}/card`);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body;
}

function statusOf(c, route) {
  return c.routes.find((r) => r.name === route).status;
}

function pointsOf(c, lines) {
  let sum = 0;
  for (const [route, status] of Object.entries(lines)) {
    const r = c.routes.find((x) => x.name === route);
    sum += status === 'top' ? r.points : status === 'flash' ? r.flashPoints : 0;
  }
  return sum;
}

// What `check` gives once it gives something, polled for up to 10 s; else false.
async function until(check) {
  for (let i = 0; i < 100; i++) {
    const v = await check();
    if (v) return v;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

async function standingsRow(name) {
  const s = await publicGet(server, `events/${eventId}/standings`);
  assert.equal(s.status, 200);
  for (const c of s.body.categories) {
    const row = c.rows.find((r) => r.name === name);
    if (row) return { category: c.name, ...row };
  }
  return null;
}

describe('the climbers web app', () => {
  before(async () => {
    server = await startServer();
    home = await trustingHome(server.caFile);
    work = tempDir('work');
    if (screens) fs.mkdirSync(screens, { recursive: true });
    const events = await publicGet(server, 'events');
    assert.equal(events.status, 200, 'GET /api/events');
    eventId = events.body.events.find((e) => e.name === 'Spring Bouldering Cup').id;

    // Youth is made full: as many seats as it has climbers.
    const event = await publicGet(server, `events/${eventId}`);
    const youth = event.body.categories.find((c) => c.name === 'Youth');
    const admin = await adminSignIn(server);
    const saved = await adminCall(server, 'save_category', {
      ...admin,
      id: youth.id,
      event_id: eventId,
      name: youth.name,
      description: youth.description,
      fee: youth.fee,
      seats: youth.seats - youth.seatsLeft,
    });
    assert.equal(saved.body.success, 'true', JSON.stringify(saved.body));

    // The phones' cameras: this minute's code for A, a code two minutes old for B.
    const fresh = await qrFiles(work, 'fresh', checkInPayload(eventId, 0));
    const stale = await qrFiles(work, 'stale', checkInPayload(eventId, 2));
    phoneA = await phone({ video: fresh.y4m });
    phoneB = await phone({ video: stale.y4m });
  });

  after(async () => {
    for (const p of phones) await p.context.close().catch(() => {});
    if (server) await server.stop();
    if (work) fs.rmSync(work, { recursive: true, force: true });
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  test('two climbers sign up and register; a full category is refused with its reason', async () => {
    const a = phoneA.page;
    await a.goto(`${server.url}/`);
    await a.getByRole('heading', { level: 2, name: /Crux Climbing Hall/ }).waitFor();
    await shot(a, 'events');
    await a.getByRole('link', { name: /Spring Bouldering Cup/ }).click();
    await a.getByRole('heading', { level: 1, name: 'Spring Bouldering Cup' }).waitFor();
    const youth = a.locator('li.category').filter({ hasText: 'Youth' });
    await youth.getByText('Full').waitFor();
    await a.getByRole('main').getByText('Check-in at the gym is required').waitFor();
    await a.locator('img.hero').evaluate((img) => img.decode().catch(() => {}));
    await shot(a, 'event');

    await signUp(a, A);
    await a.goto(`${server.url}/events/${eventId}`);
    await a.getByRole('radio', { name: 'Women', exact: true }).check();
    await a.getByRole('button', { name: 'Register' }).click();
    await a.getByRole('heading', { name: 'Registered in Women' }).waitFor();
    await shot(a, 'registered');

    const b = phoneB.page;
    await signUp(b, B);
    // The name is text, never markup.
    await b.locator('header').getByText(B.name, { exact: true }).first().waitFor();
    assert.equal(await b.locator('header b').count(), 0);
    await b.goto(`${server.url}/events/${eventId}`);
    await b.getByRole('radio', { name: 'Youth', exact: true }).check();
    await b.getByRole('button', { name: 'Register' }).click();
    await b.getByRole('alert').getByText('This category is full.').waitFor();
    await b.getByRole('radio', { name: 'Men', exact: true }).check();
    await b.getByRole('button', { name: 'Register' }).click();
    await b.getByRole('heading', { name: 'Registered in Men' }).waitFor();

    // Signed out, and in again: a wrong password is refused with its reason.
    await b.getByRole('button', { name: 'Sign out' }).click();
    await b.getByRole('banner').getByRole('link', { name: 'Sign in' }).click();
    await b.getByLabel('E-mail').fill(B.email);
    await b.getByLabel('Password', { exact: true }).fill('not-the-password');
    await b.getByRole('main').getByRole('button', { name: 'Sign in' }).click();
    await b.getByRole('alert').getByText('E-mail or password is wrong.').waitFor();
    await b.getByLabel('Password', { exact: true }).fill(B.password);
    await b.getByRole('main').getByRole('button', { name: 'Sign in' }).click();
    await b.getByRole('button', { name: 'Sign out' }).waitFor();
    // After signing in, the app goes only to its own pages.
    for (const next of ['//example.com/x', 'https://example.com/', '/\\example.com']) {
      await b.getByRole('button', { name: 'Sign out' }).click();
      await b.getByRole('banner').getByRole('link', { name: 'Sign in' }).waitFor();
      await b.goto(`${server.url}/signin?next=${encodeURIComponent(next)}`);
      await b.getByLabel('E-mail').fill(B.email);
      await b.getByLabel('Password', { exact: true }).fill(B.password);
      await b.getByRole('main').getByRole('button', { name: 'Sign in' }).click();
      await b.getByRole('button', { name: 'Sign out' }).waitFor();
      assert.equal(b.url(), `${server.url}/`, next);
    }
    await b.goto(`${server.url}/events/${eventId}`);
    await b.getByRole('heading', { name: 'Registered in Men' }).waitFor();

    // A second account on the same e-mail is refused, whatever its case.
    const again = await inPage(b, 'POST', 'signup', { name: 'Copy', email: A.email.toUpperCase(), password: 'whatever-1' });
    assert.equal(again.status, 409);
    assert.equal(again.body.msg, 'An account with this e-mail exists. Sign in instead.');
  });

  test('check-in: by the camera, a code two minutes old refused, then by a photo of the code', async () => {
    const a = phoneA.page;
    await a.goto(`${server.url}/events/${eventId}/card`);
    await a.getByRole('main').getByText('Check in before you log routes.').waitFor();
    assert.equal(await choice(a, 'Boulder 1', 'Top').isDisabled(), true, 'lines are locked before check-in');
    await a.getByRole('link', { name: 'Check in now' }).click();
    await a.getByRole('heading', { level: 1, name: 'Check in' }).waitFor();
    // The decoder is fetched only for scanning.
    assert.equal(await a.evaluate(() => typeof window.jsQR), 'undefined');
    await a.getByRole('button', { name: 'Scan the code' }).click();
    await a.waitForURL(`**/events/${eventId}/card`);
    await a.getByRole('radiogroup', { name: 'Boulder 1', exact: true }).waitFor();
    assert.equal(await choice(a, 'Boulder 1', 'Top').isDisabled(), false);
    assert.equal((await card(a)).checkedIn, true);

    const b = phoneB.page;
    await b.goto(`${server.url}/events/${eventId}/checkin`);
    await b.getByRole('button', { name: 'Scan the code' }).click();
    await b.getByRole('main').getByText('This code has expired. Scan the code on the screen now.').waitFor();
    await shot(b, 'checkin_refused');
    assert.equal((await card(b)).checkedIn, false);
    // A climber who says no to the camera is told so, and offered a photo instead.
    const c = await phone({ cameraAllowed: false });
    await signUp(c.page, { name: 'Clara Nocam', email: 'clara.web@example.com', password: 'no-camera-please' });
    await c.page.goto(`${server.url}/events/${eventId}`);
    await c.page.getByRole('radio', { name: 'Women', exact: true }).check();
    await c.page.getByRole('button', { name: 'Register' }).click();
    await c.page.getByRole('heading', { name: 'Registered in Women' }).waitFor();
    await c.page.goto(`${server.url}/events/${eventId}/checkin`);
    await c.page.getByRole('button', { name: 'Scan the code' }).click();
    await c.page
      .getByRole('main')
      .getByText('The camera was not allowed. Take a photo of the code and choose it below.')
      .waitFor();
    await c.page.getByLabel('Choose a photo of the code').waitFor();
    await c.context.close();
    phones.splice(phones.indexOf(c), 1);

    const photo = await qrFiles(work, 'photo', checkInPayload(eventId, 0));
    await b.getByLabel('Choose a photo of the code').setInputFiles(photo.png);
    await b.waitForURL(`**/events/${eventId}/card`);
    assert.equal((await card(b)).checkedIn, true);
  });

  test('tops and flashes are saved as they are set and read back after a reload', async () => {
    const a = phoneA.page;
    await a.goto(`${server.url}/events/${eventId}/card`);
    await choice(a, 'Boulder 1', 'Top').check();
    await line(a, 'Boulder 1').getByText('Saved').waitFor();
    await choice(a, 'Boulder 2', 'Flash').check();
    await line(a, 'Boulder 2').getByText('Saved').waitFor();
    await a.waitForFunction(() => document.getElementById('announcer').textContent === 'Boulder 2: Saved');
    const c = await card(a);
    const expected = pointsOf(c, { 'Boulder 1': 'top', 'Boulder 2': 'flash' });
    assert.equal(c.total, expected);
    await a.locator('#card-total').getByText(String(expected), { exact: true }).waitFor();
    // The swatch is drawn in the route's colour.
    const rgb = c.routes.find((r) => r.name === 'Boulder 1').color.rgb;
    if (rgb) {
      const drawn = await line(a, 'Boulder 1').locator('.swatch').evaluate((el) => getComputedStyle(el).backgroundColor);
      const hex = `#${drawn.match(/\d+/g).slice(0, 3).map((n) => Number(n).toString(16).padStart(2, '0')).join('')}`;
      assert.equal(hex, rgb.toLowerCase());
    }
    await shot(a, 'card');

    // Quick changes of one line reach the server in the order made: the last one stands.
    await choice(a, 'Boulder 7', 'Top').check();
    await choice(a, 'Boulder 7', 'Flash').check();
    await choice(a, 'Boulder 7', 'Not climbed').check();
    const settled = await until(async () => {
      const c = await card(a);
      return statusOf(c, 'Boulder 7') === 'none' && c;
    });
    assert.ok(settled, 'Boulder 7 ends as the last choice');
    await line(a, 'Boulder 7').getByText('Saved').waitFor();
    assert.equal(await choice(a, 'Boulder 7', 'Not climbed').isChecked(), true);

    await a.reload();
    await a.getByRole('radiogroup', { name: 'Boulder 1', exact: true }).waitFor();
    assert.equal(await choice(a, 'Boulder 1', 'Top').isChecked(), true);
    assert.equal(await choice(a, 'Boulder 2', 'Flash').isChecked(), true);
    assert.equal(await choice(a, 'Boulder 3', 'Not climbed').isChecked(), true);
  });

  test('without a signal the lines wait in the outbox and are saved once, online again or at the next start', async () => {
    const a = phoneA.page;
    await a.goto(`${server.url}/events/${eventId}/card`);
    await a.getByRole('radiogroup', { name: 'Boulder 3', exact: true }).waitFor();
    const before = await card(a);

    await phoneA.context.setOffline(true);
    await choice(a, 'Boulder 3', 'Top').check();
    await choice(a, 'Boulder 4', 'Flash').check();
    await line(a, 'Boulder 3').getByText('Waiting to send').waitFor();
    await line(a, 'Boulder 4').getByText('Waiting to send').waitFor();
    await a.getByRole('main').getByText('2 choices are waiting to be sent.').waitFor();
    await shot(a, 'card_offline');
    await phoneA.context.setOffline(false);
    await line(a, 'Boulder 3').getByText('Saved').waitFor();
    await line(a, 'Boulder 4').getByText('Saved').waitFor();

    // Offline again: a choice changed twice (the last one counts), then the browser is closed.
    await phoneA.context.setOffline(true);
    await choice(a, 'Boulder 5', 'Top').check();
    await line(a, 'Boulder 5').getByText('Waiting to send').waitFor();
    await choice(a, 'Boulder 5', 'Flash').check();
    await choice(a, 'Boulder 6', 'Top').check();
    await line(a, 'Boulder 6').getByText('Waiting to send').waitFor();
    const profile = phoneA.profile;
    await phoneA.context.close();
    phones.splice(phones.indexOf(phoneA), 1);
    phoneA = await phone({ profile });
    const a2 = phoneA.page;
    await a2.goto(`${server.url}/events/${eventId}/card`);
    await a2.getByRole('radiogroup', { name: 'Boulder 5', exact: true }).waitFor();
    const lines = {
      'Boulder 1': 'top',
      'Boulder 2': 'flash',
      'Boulder 3': 'top',
      'Boulder 4': 'flash',
      'Boulder 5': 'flash',
      'Boulder 6': 'top',
    };
    const after =
      (await until(async () => {
        const c = await card(a2);
        return Object.entries(lines).every(([r, s]) => statusOf(c, r) === s) && c;
      })) || (await card(a2));
    for (const [r, s] of Object.entries(lines)) assert.equal(statusOf(after, r), s, r);
    assert.equal(after.total, pointsOf(before, lines));
    assert.equal(await choice(a2, 'Boulder 5', 'Flash').isChecked(), true);
    assert.equal(await a2.evaluate(() => document.getElementById('unsent').textContent), '');
    const row = await standingsRow(A.name);
    assert.equal(row.points, pointsOf(before, lines));
    if (adminProbe()) {
      const seen = await probe(server, eventId, 'lines', A.name);
      for (const [r, s] of Object.entries(lines)) {
        const mine = seen.lines.filter((l) => l.route === r);
        assert.equal(mine.length, 1, `${r} once`);
        assert.equal(mine[0].status, s === 'flash' ? 'flashed' : 'completed', r);
      }
    }
  });

  test('the standings rank both climbers; the second cannot change the first one’s lines', async () => {
    const a = phoneA.page;
    await a.goto(`${server.url}/events/${eventId}/standings`);
    const own = a.locator('tr.own-row');
    await own.waitFor();
    assert.match(await own.innerText(), /Ana Climber/);
    assert.match(await own.innerText(), /You/);
    assert.equal(await a.getByLabel('Category').inputValue(), String((await inPage(a, 'GET', `events/${eventId}/me`)).body.category.id));
    // Refreshed while shown, an unchanged list asked for with its ETag.
    const refreshed = a.waitForResponse((r) => r.url().endsWith(`/api/events/${eventId}/standings`), { timeout: 25000 });
    await a.getByRole('button', { name: 'Find me' }).click();
    assert.equal(await a.evaluate(() => document.activeElement && document.activeElement.id), 'my-row');
    await a.waitForTimeout(600); // the smooth scroll, for the picture
    await shot(a, 'standings');
    const again = await refreshed;
    // The browser revalidates the list it keeps (chromium reports the
    // server's 304 as the kept 200, with the 304's headers).
    const sent = await again.request().allHeaders();
    const got = await again.allHeaders();
    assert.ok(sent['if-none-match'], 'If-None-Match sent');
    assert.equal(sent['if-none-match'], got.etag);
    await own.waitFor();
    const rowA = await standingsRow(A.name);
    assert.equal(rowA.category, 'Women');
    assert.equal(typeof rowA.rank, 'number');

    const b = phoneB.page;
    await b.goto(`${server.url}/events/${eventId}/standings`);
    const ownB = b.locator('tr.own-row');
    await ownB.waitFor();
    assert.equal(await ownB.locator('th').first().evaluate((el) => el.firstChild.textContent), B.name);
    assert.equal(await b.locator('table b').count(), 0);
    const rowB = await standingsRow(B.name);
    assert.equal(rowB.category, 'Men');
    assert.equal(typeof rowB.rank, 'number');

    // B's phone can only set B's own lines: A's card and points stay as they were.
    const cardA = await card(a);
    const route = cardA.routes.find((r) => r.name === 'Boulder 1');
    const logged = await inPage(b, 'POST', `events/${eventId}/log`, {
      entryId: 'b-tries-a-line-1',
      routeId: route.id,
      status: 'flash',
    });
    assert.equal(logged.status, 200, JSON.stringify(logged.body));
    assert.equal(statusOf(await card(b), 'Boulder 1'), 'flash');
    assert.equal(statusOf(await card(a), 'Boulder 1'), 'top');
    assert.equal((await standingsRow(A.name)).points, rowA.points);
    // Nobody's e-mail in the public standings.
    const s = await publicGet(server, `events/${eventId}/standings`);
    assert.doesNotMatch(JSON.stringify(s.body), /@/);
  });

  test('the administrators reject a line; the phone shows it and cannot log it again', async (t) => {
    if (!adminProbe()) {
      t.skip('topout_admin_probe is not built (TOPOUT_ADMIN_PROBE): the administrators’ side is not checked');
      return;
    }
    const a = phoneA.page;
    await a.goto(`${server.url}/events/${eventId}/card`);
    await a.getByRole('radiogroup', { name: 'Boulder 1', exact: true }).waitFor();
    assert.deepEqual(await probe(server, eventId, 'reject', A.name, 'Boulder 1'), { ok: true });
    // The card on the phone does not know yet: the choice is refused on its line, with the reason, out loud.
    await choice(a, 'Boulder 1', 'Flash').check();
    await line(a, 'Boulder 1').getByText('Rejected by the organisers').waitFor();
    await a.waitForFunction(() => document.getElementById('announcer').textContent === 'Boulder 1: Rejected by the organisers');
    await a.reload();
    await line(a, 'Boulder 1').getByText('Rejected by the organisers').waitFor();
    assert.equal(await choice(a, 'Boulder 1', 'Not climbed').isChecked(), true);
    assert.equal(await choice(a, 'Boulder 1', 'Top').isDisabled(), true);
    assert.equal(await choice(a, 'Boulder 1', 'Flash').isDisabled(), true);
    await shot(a, 'card_rejected');
    const route = (await card(a)).routes.find((r) => r.name === 'Boulder 1');
    assert.equal(route.rejected, true);
    const again = await inPage(a, 'POST', `events/${eventId}/log`, { entryId: crypto.randomUUID(), routeId: route.id, status: 'top' });
    assert.equal(again.status, 409);
    assert.equal(again.body.msg, 'Rejected by the organisers');
    const seen = await probe(server, eventId, 'lines', A.name);
    assert.equal(seen.lines.filter((l) => l.route === 'Boulder 1').length, 0);
  });

  test('every screen names its controls, leaves room for a finger and fits 320 px', async () => {
    const a = phoneA.page;
    await a.setViewportSize({ width: 320, height: 640 });
    try {
      const screensToVisit = [
        ['/', 'heading'],
        [`/events/${eventId}`, 'heading'],
        [`/events/${eventId}/card`, 'radiogroup'],
        [`/events/${eventId}/standings`, 'table'],
        [`/events/${eventId}/checkin`, 'heading'],
      ];
      for (const [address, ready] of screensToVisit) {
        await a.goto(`${server.url}${address}`);
        await a.getByRole('main').getByRole(ready).first().waitFor();
        assert.deepEqual(await pageFaults(a), [], address);
      }
      const b = phoneB.page;
      await b.goto(`${server.url}/events/${eventId}/checkin`);
      await b.getByRole('main').getByRole('heading').first().waitFor();
      for (const address of ['/signin', '/signup']) {
        const fresh = await phone({});
        await fresh.page.setViewportSize({ width: 320, height: 640 });
        await fresh.page.goto(`${server.url}${address}`);
        await fresh.page.getByLabel('E-mail').waitFor();
        assert.deepEqual(await pageFaults(fresh.page), [], address);
        await fresh.context.close();
        phones.splice(phones.indexOf(fresh), 1);
      }
    } finally {
      await a.setViewportSize({ width: 390, height: 844 });
    }
  });

  test('the app shell is kept by the service worker and breaks no rule of the page’s policy', async () => {
    const a = phoneA.page;
    await a.goto(`${server.url}/events/${eventId}/card`);
    await a.getByRole('radiogroup', { name: 'Boulder 1', exact: true }).waitFor();
    const kept = await a.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const shell = names.filter((n) => n.startsWith('topout-shell-'));
      if (shell.length !== 1) return { names };
      const cache = await caches.open(shell[0]);
      const urls = (await cache.keys()).map((r) => new URL(r.url).pathname);
      return { names, urls };
    });
    assert.ok(kept.urls, `one shell cache: ${kept.names}`);
    assert.ok(kept.urls.includes('/'));
    assert.ok(kept.urls.some((u) => /^\/static\/[^/]+\/src\/main\.js$/.test(u)), kept.urls.join(' '));
    assert.ok(!kept.urls.some((u) => u.startsWith('/api/')));

    // Started again without a signal: the shell comes from the worker.
    await phoneA.context.setOffline(true);
    try {
      await a.reload();
      await a.getByRole('heading', { level: 1, name: 'Scorecard' }).waitFor();
    } finally {
      await phoneA.context.setOffline(false);
    }

    for (const p of phones) assert.deepEqual(p.problems, []);
  });
});
