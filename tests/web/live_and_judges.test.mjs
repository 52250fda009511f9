// The public live results on a phone and on a big screen, results the
// organisers hide (until a time the server's clock passes, or until shown),
// and the judges: a judge's link on a phone, judged lines on the climber's
// card, a revoked code. Against the real topout-server, its clock moved
// through --clock-offset-file.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  adminCall,
  adminSignIn,
  checkInPayload,
  inPage,
  localMinute,
  openPhone,
  pageFaults,
  publicGet,
  startServer,
  tempDir,
  trustingHome,
} from './support.mjs';

const screens = process.env.TOPOUT_WEB_SCREENS || '';

let server;
let home;
let work;
let offsetFile;
let offsetSeconds = 0;
let admin;
let eventId;
const phones = [];
// Every body of /api/live/ the pages received.
const liveBodies = [];

async function shot(page, name) {
  if (screens) await page.screenshot({ path: path.join(screens, `web_${name}.png`) });
}

function watchLive(page) {
  page.on('response', async (r) => {
    if (!new URL(r.url()).pathname.startsWith('/api/live/') || r.status() !== 200) return;
    liveBodies.push(await r.text().catch(() => ''));
  });
}

async function phone(options) {
  const p = await openPhone({ home, ...options });
  phones.push(p);
  watchLive(p.page);
  return p;
}

// Moves the server's clock: the file is replaced whole, never seen half written.
function moveServerClock(seconds) {
  offsetSeconds = seconds;
  const next = `${offsetFile}.next`;
  fs.writeFileSync(next, `${seconds}\n`);
  fs.renameSync(next, offsetFile);
}

// The server's local minute (its clock moved as the file says).
function serverMinute(minutesAhead = 0) {
  return localMinute(-minutesAhead - offsetSeconds / 60);
}

async function adminOp(op, fields) {
  const reply = await adminCall(server, op, { ...admin, ...fields });
  assert.equal(reply.body.success, 'true', `${op}: ${JSON.stringify(reply.body)}`);
  return reply.body;
}

async function live() {
  const reply = await publicGet(server, `live/${eventId}`);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body;
}

// A climber signed up, registered in `category` and checked in, on a phone of their own.
async function climber(who, category) {
  const p = await phone({});
  await p.page.goto(`${server.url}/`);
  const up = await inPage(p.page, 'POST', 'signup', who);
  assert.equal(up.status, 200, JSON.stringify(up.body));
  const event = await inPage(p.page, 'GET', `events/${eventId}`);
  const cat = event.body.categories.find((c) => c.name === category);
  const reg = await inPage(p.page, 'POST', `events/${eventId}/register`, { categoryId: cat.id });
  assert.equal(reg.status, 200, JSON.stringify(reg.body));
  const inside = await inPage(p.page, 'POST', `events/${eventId}/checkin`, {
    payload: checkInPayload(eventId, -offsetSeconds / 60),
  });
  assert.equal(inside.status, 200, JSON.stringify(inside.body));
  return p;
}

// What the note says for hidden results until `until` ("yyyy-MM-dd HH:mm").
function hiddenText(until) {
  if (until.slice(0, 10) === localMinute(0).slice(0, 10)) return `Results are hidden until ${until.slice(11)}`;
  const [y, m, d] = until.slice(0, 10).split('-');
  return `Results are hidden until ${d}.${m}.${y} ${until.slice(11)}`;
}

// One line of a list of lines (the card's routes, the judge's climbers), by its heading.
function line(page, name) {
  return page.locator('li.route').filter({ has: page.getByRole('heading', { name, exact: true }) });
}

// A name as the Find field compares it: no case, no accents.
function folded(text) {
  return text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

function choice(page, group, label) {
  return page.getByRole('radiogroup', { name: group, exact: true }).getByRole('radio', { name: label, exact: true });
}

// A route made judged through the administrators' save_route (its other fields as they are).
async function setJudged(name) {
  const route = (await adminOp('get_routes', { event_id: eventId })).data.find((r) => r.name === name);
  await adminOp('save_route', {
    id: route.id,
    event_id: eventId,
    name: route.name,
    color_name: route.color_name,
    points: route.points,
    points_when_flashed: route.points_when_flashed,
    categories: route.categories.map((c) => c.id).join(','),
    difficulty: '',
    v_scale: '',
    font_scale: '',
    picture: '',
    judged: '1',
  });
  const saved = (await adminOp('get_routes', { event_id: eventId })).data.find((r) => r.name === name);
  assert.equal(saved.judged, '1');
  assert.deepEqual(saved.categories, route.categories);
  return saved;
}

// A call of the judges' API from inside the page, with the code.
function judgeCall(page, code, method, apiPath, body) {
  return page.evaluate(
    async ([c, m, p, b]) => {
      const init = { method: m, headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${c}` }, cache: 'no-store' };
      if (b !== null) init.body = JSON.stringify(b);
      const r = await fetch(`/api/${p}`, init);
      const text = await r.text();
      return { status: r.status, body: text ? JSON.parse(text) : null };
    },
    [code, method, apiPath, body ?? null],
  );
}

async function standingsRow(name) {
  const s = await publicGet(server, `events/${eventId}/standings`);
  assert.equal(s.status, 200);
  for (const c of s.body.categories) {
    const row = c.rows.find((r) => r.name === name);
    if (row) return row;
  }
  return null;
}

// The names of the rows a table shows, in order.
function namesIn(table) {
  return table.locator('tbody th').allInnerTexts();
}

describe('live results, hidden results and judges', () => {
  before(async () => {
    work = tempDir('live');
    offsetFile = path.join(work, 'clock-offset');
    moveServerClock(0);
    server = await startServer({ args: ['--clock-offset-file', offsetFile] });
    home = await trustingHome(server.caFile);
    if (screens) fs.mkdirSync(screens, { recursive: true });
    const events = await publicGet(server, 'events');
    eventId = events.body.events.find((e) => e.name === 'Spring Bouldering Cup').id;
    admin = await adminSignIn(server);
  });

  after(async () => {
    for (const p of phones) await p.context.close().catch(() => {});
    if (server) await server.stop();
    if (work) fs.rmSync(work, { recursive: true, force: true });
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  test('the live page lists every category and finds a name; its polls ask with the ETag and keep what is shown', async () => {
    const expected = await live();
    assert.equal(expected.hidden, false);
    assert.ok(expected.categories.length >= 2);
    const { page } = await phone({});
    await page.goto(`${server.url}/live/${eventId}`);
    await page.getByRole('heading', { level: 1, name: 'Spring Bouldering Cup' }).waitFor();
    for (const c of expected.categories) {
      const table = page.getByRole('table', { name: c.name, exact: true });
      await page.getByRole('heading', { level: 2, name: c.name, exact: true }).waitFor();
      assert.deepEqual(await namesIn(table), c.rows.map((r) => r.name), c.name);
      const first = table.locator('tbody tr').first();
      assert.deepEqual(
        await first.locator('td, th').allInnerTexts(),
        [String(c.rows[0].rank ?? 'DQ'), c.rows[0].name, String(c.rows[0].points)],
      );
    }
    assert.deepEqual(await pageFaults(page), []);
    await shot(page, 'live');

    // Find: only the matching names stay, the match marked; case and accents aside.
    const women = expected.categories[0];
    const target = women.rows[3].name;
    const part = target.split(' ')[1].slice(0, 4);
    await page.getByLabel('Find').fill(part.toUpperCase());
    const matching = expected.categories.flatMap((c) => c.rows.filter((r) => folded(r.name).includes(folded(part))));
    await page.locator('main tbody tr').first().waitFor();
    assert.equal(await page.locator('main tbody tr').count(), matching.length);
    assert.ok((await page.locator('main tbody th').allInnerTexts()).includes(target));
    assert.ok((await page.locator('mark').allInnerTexts()).every((m) => folded(m) === folded(part)));
    await page.getByLabel('Find').fill('Nobody-by-this-name');
    await page.getByRole('main').getByText('Nobody called “Nobody-by-this-name”.').waitFor();
    assert.equal(await page.locator('main table').count(), 0);
    await page.getByLabel('Find').fill('');
    await page.getByRole('table', { name: women.name, exact: true }).waitFor();

    // The next poll sends the ETag of what is shown; unchanged, it stays.
    const polled = await page.waitForResponse((r) => r.url().endsWith(`/api/live/${eventId}`), { timeout: 20000 });
    const sent = await polled.request().allHeaders();
    assert.ok(sent['if-none-match'], 'If-None-Match sent');
    assert.equal(polled.status(), 304);
    await page.waitForTimeout(200);
    assert.deepEqual(await namesIn(page.getByRole('table', { name: women.name, exact: true })), women.rows.map((r) => r.name));

    // Both views fit a small phone and name their controls.
    await page.setViewportSize({ width: 320, height: 640 });
    for (const address of [`/live/${eventId}`, `/live/${eventId}?screen=1`]) {
      await page.goto(`${server.url}${address}`);
      await page.getByRole('main').getByRole('table').first().waitFor();
      assert.deepEqual(await pageFaults(page), [], address);
    }
    await page.setViewportSize({ width: 390, height: 844 });

    // Nobody's e-mail, phone or id goes to the audience.
    const reply = await publicGet(server, `live/${eventId}`);
    assert.match(reply.headers['cache-control'] || '', /public/);
    for (const body of [JSON.stringify(reply.body), ...liveBodies]) {
      assert.doesNotMatch(body, /email|phone|participantId|@/i);
    }
  });

  test('the big screen shows one category at a time, pages through a long one and moves on to the next', async () => {
    const expected = await live();
    const [first, second] = expected.categories;
    const p = await phone({});
    const page = await p.context.newPage();
    watchLive(page);
    await page.setViewportSize({ width: 1024, height: 576 });
    // The page's own clock: its pages turn when the test says.
    await page.clock.install();
    await page.goto(`${server.url}/live/${eventId}?screen=1`);
    await page.getByRole('heading', { level: 2, name: first.name, exact: true }).waitFor();
    const table = page.getByRole('table', { name: first.name, exact: true });
    await table.locator('tbody tr').first().waitFor();
    // The page size settles on what the screen holds.
    await page.waitForFunction(() => {
      const rows = document.querySelectorAll('.screen-table tbody tr');
      const last = rows[rows.length - 1];
      return last && last.getBoundingClientRect().bottom <= window.innerHeight;
    });
    const pageOne = await namesIn(table);
    const size = pageOne.length;
    const pages = Math.ceil(first.rows.length / size);
    assert.ok(pages >= 2, `${first.name} is longer than the screen (${size} rows a page)`);
    assert.deepEqual(pageOne, first.rows.slice(0, size).map((r) => r.name));
    await page.getByText(`Page 1 of ${pages}`).waitFor();
    // Ranks and points are never cut short (a long name may be).
    const cut = await table.evaluate((t) =>
      [...t.querySelectorAll('tbody td')].filter((td) => td.scrollWidth > td.clientWidth).map((td) => td.textContent),
    );
    assert.deepEqual(cut, []);
    assert.equal(await page.locator('header.top').isVisible(), false, 'no header on the big screen');
    assert.equal(await page.locator('[aria-live]:not(#announcer)').count(), 0, 'the turning pages are not read out');
    assert.deepEqual(await pageFaults(page), []);
    await shot(page, 'live_screen');

    await page.clock.runFor(8000);
    await page.getByText(`Page 2 of ${pages}`).waitFor();
    assert.deepEqual(await namesIn(table), first.rows.slice(size, 2 * size).map((r) => r.name));
    // Paused, the page stays.
    await page.getByRole('button', { name: 'Pause' }).click();
    await page.clock.runFor(20000);
    await page.getByText(`Page 2 of ${pages}`).waitFor();
    await page.getByRole('button', { name: 'Pause' }).click();
    for (let n = 3; n <= pages; n++) {
      await page.clock.runFor(8000);
      await page.getByText(`Page ${n} of ${pages}`).waitFor();
    }
    await page.clock.runFor(8000);
    await page.getByRole('heading', { level: 2, name: second.name, exact: true }).waitFor();
    assert.deepEqual(
      await namesIn(page.getByRole('table', { name: second.name, exact: true })),
      second.rows.slice(0, size).map((r) => r.name),
    );

    // Left, the phone view comes back with every category; the button goes back to the big screen.
    await page.getByRole('button', { name: 'Leave the big screen' }).click();
    await page.getByLabel('Find').waitFor();
    assert.equal(new URL(page.url()).search, '');
    assert.equal(await page.locator('main table').count(), expected.categories.length);
    await page.getByRole('button', { name: 'Big screen' }).click();
    await page.getByText(`Page 1 of ${pages}`).waitFor();
    await page.close();
  });

  test('results hidden until a time show the note everywhere, then the ranks once the server’s clock passes it', async () => {
    const ana = await climber({ name: 'Ana Hidden', email: 'ana.hidden@example.com', password: 'hidden-ranks-1' }, 'Women');
    const audience = await phone({});
    const until = serverMinute(30);
    await adminOp('set_results_visibility', { event_id: eventId, visibility: 'hidden_until', hidden_until: until });
    const note = hiddenText(until);

    const hidden = await live();
    assert.deepEqual(hidden.hidden, { until });
    assert.ok(hidden.categories.length > 0 && hidden.categories.every((c) => c.rows.length === 0));

    const a = audience.page;
    await a.goto(`${server.url}/live/${eventId}`);
    await a.getByRole('main').getByText(note, { exact: true }).waitFor();
    assert.equal(await a.locator('main table').count(), 0);
    await shot(a, 'live_hidden');

    const c = ana.page;
    await c.goto(`${server.url}/events/${eventId}/card`);
    await c.getByRole('radiogroup', { name: 'Boulder 2', exact: true }).waitFor();
    await c.getByRole('radiogroup', { name: 'Boulder 2', exact: true }).getByRole('radio', { name: 'Top', exact: true }).check();
    await line(c, 'Boulder 2').getByText('Saved').waitFor();
    await c.getByRole('main').getByText(note, { exact: true }).waitFor();
    assert.equal(await c.locator('#card-rank').count(), 0, 'no rank on the card');
    const total = Number(await c.locator('#card-total').innerText());
    assert.ok(total > 0);
    await c.goto(`${server.url}/events/${eventId}/standings`);
    await c.getByRole('main').getByText(note, { exact: true }).waitFor();
    assert.equal(await c.locator('main table').count(), 0);

    // The time passes at the server: the page's next poll shows the ranks.
    moveServerClock(31 * 60);
    const women = a.getByRole('table', { name: 'Women', exact: true });
    await women.waitFor({ timeout: 25000 });
    assert.equal(await a.getByText(note).count(), 0);
    assert.ok((await namesIn(women)).includes('Ana Hidden'));
    await c.reload();
    await c.locator('tr.own-row').waitFor();
    await c.goto(`${server.url}/events/${eventId}/card`);
    await c.locator('#card-rank').waitFor();
    assert.match(await c.locator('#card-rank').innerText(), /^\d+$/);

    // Hidden until shown: the other note, until the organisers show them.
    await adminOp('set_results_visibility', { event_id: eventId, visibility: 'hidden' });
    await a.getByRole('main').getByText('Results are hidden until the organisers show them', { exact: true }).waitFor({ timeout: 25000 });
    assert.equal(await a.locator('main table').count(), 0);
    await c.goto(`${server.url}/events/${eventId}/standings`);
    await c.getByRole('main').getByText('Results are hidden until the organisers show them', { exact: true }).waitFor();
    await adminOp('set_results_visibility', { event_id: eventId, visibility: 'shown' });
    await women.waitFor({ timeout: 25000 });
  });

  test('a judge’s link: the judge sets a top on a judged route, the card and the standings show it, the climber’s own try is refused', async () => {
    const judged = 'Boulder 5';
    const bea = await climber({ name: 'Bea Judged', email: 'bea.judged@example.com', password: 'judged-lines-1' }, 'Women');
    const cal = await climber({ name: 'Cal Judged', email: 'cal.judged@example.com', password: 'judged-lines-2' }, 'Men');
    const b = bea.page;
    // Bea's card is open before the route is judged: her choice is refused on its line.
    await b.goto(`${server.url}/events/${eventId}/card`);
    await b.getByRole('radiogroup', { name: judged, exact: true }).waitFor();
    const route = await setJudged(judged);
    await choice(b, judged, 'Flash').check();
    await line(b, judged).getByText('This route is judged: a judge logs it.').waitFor();
    await b.reload();
    await line(b, judged).getByText('Judged: a judge logs this route').waitFor();
    for (const label of ['Not climbed', 'Top', 'Flash']) assert.equal(await choice(b, judged, label).isDisabled(), true, label);
    const own = await inPage(b, 'POST', `events/${eventId}/log`, { entryId: crypto.randomUUID(), routeId: Number(route.id), status: 'top' });
    assert.equal(own.status, 409);
    assert.equal(own.body.msg, 'This route is judged: a judge logs it.');
    const before = await standingsRow('Bea Judged');

    const made = await adminOp('create_judge_code', { event_id: eventId, name: 'Wall judge' });
    const { code, link } = made.data;
    assert.match(code, /^[A-Za-z0-9_-]{32}$/);
    assert.ok(link.endsWith(`/judge#${code}`), link);

    const judge = await phone({});
    const j = judge.page;
    await j.goto(`${server.url}/judge#${code}`);
    await j.getByRole('heading', { level: 1, name: 'Spring Bouldering Cup' }).waitFor();
    await j.getByText('Judging as Wall judge').waitFor();
    assert.equal(new URL(j.url()).hash, '', 'the code is out of the address');
    // Kept on the phone: the page opens again without the link.
    await j.goto(`${server.url}/judge`);
    await j.getByText('Judging as Wall judge').waitFor();
    assert.equal(await j.getByLabel('Route').inputValue(), route.id);
    await j.getByRole('heading', { level: 2, name: judged, exact: true }).waitFor();
    await j.getByLabel('Find a climber').fill('bea jud');
    await j.getByRole('radiogroup', { name: 'Bea Judged', exact: true }).waitFor();
    assert.equal(await j.locator('.judge-line').count(), 1);
    assert.deepEqual(await pageFaults(j), []);
    await choice(j, 'Bea Judged', 'Top').check();
    await line(j, 'Bea Judged').getByText('Saved').waitFor();
    await shot(j, 'judge');

    // Without a signal the judge's line waits in the outbox, then goes.
    await j.getByLabel('Find a climber').fill('Cal Judged');
    await judge.context.setOffline(true);
    await choice(j, 'Cal Judged', 'Flash').check();
    await line(j, 'Cal Judged').getByText('Waiting to send').waitFor();
    await judge.context.setOffline(false);
    await line(j, 'Cal Judged').getByText('Saved', { exact: true }).waitFor({ timeout: 30000 });

    // The climber's card and the standings show the judge's line.
    await b.reload();
    await line(b, judged).getByText('Judged: a judge logs this route').waitFor();
    assert.equal(await choice(b, judged, 'Top').isChecked(), true);
    assert.equal(await choice(b, judged, 'Top').isDisabled(), true);
    const after = await standingsRow('Bea Judged');
    assert.equal(after.points, before.points + Number(route.points));
    await b.goto(`${server.url}/events/${eventId}/standings`);
    await b.locator('tr.own-row').getByText(String(after.points), { exact: true }).waitFor();
    const calCard = await inPage(cal.page, 'GET', `events/${eventId}/card`);
    assert.equal(calCard.body.routes.find((r) => r.name === judged).status, 'flash');
    // A route that is not judged is not the judge's.
    const plain = (await adminOp('get_routes', { event_id: eventId })).data.find((r) => r.name === 'Boulder 6');
    const refused = await judgeCall(j, code, 'POST', 'judge/log', {
      entryId: crypto.randomUUID(),
      participantId: (await inPage(cal.page, 'GET', `events/${eventId}/me`)).body.participantId,
      routeId: Number(plain.id),
      status: 'top',
    });
    assert.equal(refused.status, 404);
    assert.equal(refused.body.msg, 'No such route.');
  });

  test('a revoked judge code is refused with its reason, and the page offers nothing else', async () => {
    const made = await adminOp('create_judge_code', { event_id: eventId, name: '' });
    const { code } = made.data;
    assert.match(made.data.name, /^Judge \d+$/);
    const judge = await phone({});
    const j = judge.page;
    await j.goto(`${server.url}/judge#${code}`);
    await j.getByLabel('Route').waitFor();
    const codes = (await adminOp('get_judge_codes', { event_id: eventId })).data;
    assert.ok(codes.every((c) => !('code' in c)));
    const mine = codes.find((c) => c.name === made.data.name);
    const revoked = await adminOp('revoke_judge_code', { event_id: eventId, judge_code_id: mine.id });
    assert.equal(revoked.msg, 'Judge code revoked');

    const reason = 'This judge code is not valid (revoked or expired).';
    // A choice made before the page knows: the line is not saved, and the reason shows.
    const pointsBefore = (await standingsRow('Bea Judged')).points;
    await j.getByLabel('Find a climber').fill('Bea Judged');
    await choice(j, 'Bea Judged', 'Flash').check();
    await j.getByRole('alert').getByText(reason).waitFor();
    await j.reload();
    await j.getByRole('alert').getByText(reason).waitFor();
    assert.equal(await j.locator('main select, main input, main button').count(), 0);
    const me = await judgeCall(j, code, 'GET', 'judge/me');
    assert.equal(me.status, 401);
    assert.equal(me.body.msg, reason);
    assert.equal((await standingsRow('Bea Judged')).points, pointsBefore, 'the refused choice changed nothing');
  });

  test('no page broke a rule of the page’s policy or threw', () => {
    for (const p of phones) assert.deepEqual(p.problems, []);
  });
});
