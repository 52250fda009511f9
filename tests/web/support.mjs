// What the browser tests share: the real topout-server on loopback with
// demo data, Debian's chromium driven by playwright-core and trusting the
// server's own CA (through an NSS database in a throw-away HOME: ignoring
// certificate errors would stop service workers), the administrators'
// operations over HTTPS, and check-in codes for the fake camera.

import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { promisify } from 'node:util';

const run = promisify(execFile);
const here = path.dirname(new URL(import.meta.url).pathname);
export const webDir = process.env.TOPOUT_WEB_DIR || path.resolve(here, '../../web');
const require = createRequire(path.join(webDir, 'package.json'));
const { chromium } = require('playwright-core');

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `topout-web-${prefix}-`));
}

// topout-server with demo data; resolves once it listens.
// `dataDir` and `listen` let a test start the same server again; `args` adds
// options (such as --web-root).
export async function startServer({ dataDir = tempDir('data'), listen = '127.0.0.1:0', args = [] } = {}) {
  const binary = process.env.TOPOUT_SERVER;
  if (!binary) throw new Error('TOPOUT_SERVER is not set');
  const child = spawn(binary, ['--data-dir', dataDir, '--listen', listen, '--seed-demo', ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const info = {};
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`topout-server did not start: ${err}`)), 60000);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`topout-server exited with ${code}: ${err}`));
    });
    child.stdout.on('data', (d) => {
      out += d;
      for (const line of out.split('\n')) {
        const m = /^([a-z-]+|listening on) ?:? (.*)$/.exec(line.trim());
        if (!m) continue;
        if (line.startsWith('listening on ')) info.address = line.slice('listening on '.length).trim();
        else if (line.startsWith('ca-file: ')) info.caFile = line.slice('ca-file: '.length).trim();
        else if (line.startsWith('demo-email: ')) info.demoEmail = line.slice('demo-email: '.length).trim();
        else if (line.startsWith('demo-password: ')) info.demoPassword = line.slice('demo-password: '.length).trim();
      }
      if (info.address) {
        clearTimeout(timer);
        resolve();
      }
    });
  });
  child.removeAllListeners('exit');
  const url = `https://${info.address}`;
  return {
    ...info,
    url,
    dataDir,
    ca: fs.readFileSync(info.caFile),
    stderr: () => err,
    // Ends the server; its data dir goes too unless `keepData`.
    async stop({ keepData = false } = {}) {
      if (child.exitCode === null) {
        const gone = new Promise((resolve) => child.on('exit', resolve));
        child.kill('SIGTERM');
        await gone;
      }
      if (!keepData) fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// A HOME whose NSS database trusts the server's CA, for chromium.
export async function trustingHome(caFile) {
  const home = tempDir('home');
  const db = path.join(home, '.pki', 'nssdb');
  fs.mkdirSync(db, { recursive: true });
  await run('certutil', ['-d', `sql:${db}`, '-N', '--empty-password']);
  await run('certutil', ['-d', `sql:${db}`, '-A', '-t', 'C,,', '-n', 'topout-test-ca', '-i', caFile]);
  return home;
}

export function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, 'chromium');
    if (fs.existsSync(p)) return p;
  }
  return null;
}

// A phone: chromium with its own profile (kept across `close` and a new
// `openPhone` with the same profile), 390 × 844, touch, and a fake camera
// showing `video` when given.
// `cameraAllowed: false` answers the camera's permission prompt with no.
export async function openPhone({ home, profile, video, cameraAllowed = true } = {}) {
  const args = ['--use-fake-device-for-media-stream', '--no-first-run'];
  if (cameraAllowed) args.push('--use-fake-ui-for-media-stream');
  if (video) args.push(`--use-file-for-fake-video-capture=${video}`);
  const userDataDir = profile || tempDir('profile');
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    args,
    env: { ...process.env, HOME: home },
    viewport: { width: 390, height: 844 },
    hasTouch: true,
    isMobile: false,
    locale: 'en-GB',
  });
  const problems = [];
  const watch = (page) => {
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error' && /Content Security Policy|Refused to/i.test(m.text())) problems.push(m.text());
    });
  };
  context.pages().forEach(watch);
  context.on('page', watch);
  const page = context.pages()[0] || (await context.newPage());
  return { context, page, profile: userDataDir, problems };
}

// An administrators' operation, as the desktop app sends it: a multipart
// POST with the fields in order. The platform's FormData writes the body.
export function adminCall(server, op, fields) {
  const form = new FormData();
  for (const [k, v] of Object.entries(fields)) form.append(k, String(v));
  const request = new Request(`${server.url}/app/index.php/AdminApi/${op}`, { method: 'POST', body: form });
  return request.arrayBuffer().then(
    (body) =>
      new Promise((resolve, reject) => {
        const req = https.request(
          request.url,
          {
            method: 'POST',
            ca: server.ca,
            headers: { 'Content-Type': request.headers.get('content-type'), 'Content-Length': body.byteLength },
          },
          (res) => {
            let text = '';
            res.setEncoding('utf8');
            res.on('data', (d) => (text += d));
            res.on('end', () => {
              try {
                resolve({ status: res.statusCode, body: JSON.parse(text) });
              } catch {
                reject(new Error(`${op}: ${res.statusCode} ${text}`));
              }
            });
          },
        );
        req.on('error', reject);
        req.end(Buffer.from(body));
      }),
  );
}

export async function adminSignIn(server) {
  const reply = await adminCall(server, 'email_login', { email: server.demoEmail, password: server.demoPassword });
  if (reply.body.success !== 'true') throw new Error(`email_login: ${JSON.stringify(reply.body)}`);
  return { token: reply.body.data.auth_token, user_id: reply.body.data.user_id };
}

// The server's local minute `minutesAgo` minutes back, as a check-in code
// carries it ("yyyy-MM-dd HH:mm"; this process and the server share the
// machine's time zone).
export function localMinute(minutesAgo = 0) {
  const d = new Date(Date.now() - minutesAgo * 60000);
  const p = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}`;
}

export function checkInPayload(eventId, minutesAgo = 0) {
  return `TOPOUT-CI${localMinute(minutesAgo)}%${eventId}&`;
}

// A PNG of the QR code of `text` and a .y4m of it for chromium's fake camera.
export async function qrFiles(dir, name, text) {
  const png = path.join(dir, `${name}.png`);
  const y4m = path.join(dir, `${name}.y4m`);
  await run('qrencode', ['-o', png, '-s', '8', '-m', '4', text]);
  await run('ffmpeg', [
    '-loglevel', 'error', '-y', '-loop', '1', '-i', png, '-t', '2', '-r', '10',
    '-vf', 'scale=480:480:flags=neighbor,pad=640:480:80:0:white,format=yuv420p',
    '-f', 'yuv4mpegpipe', y4m,
  ]);
  return { png, y4m };
}

// topout_admin_probe: the administrators' app's own state holders against
// the server. Null when it is not built.
export function adminProbe() {
  const p = process.env.TOPOUT_ADMIN_PROBE;
  return p && fs.existsSync(p) ? p : null;
}

export async function probe(server, eventId, ...args) {
  // The password goes through the environment, never on a command line.
  const { stdout } = await run(
    adminProbe(),
    ['--url', server.url, '--ca-file', server.caFile, '--email', server.demoEmail, '--event', String(eventId), ...args],
    { env: { ...process.env, TOPOUT_ADMIN_PASSWORD: server.demoPassword, QT_QPA_PLATFORM: 'offscreen' } },
  );
  return JSON.parse(stdout);
}

// A public GET of the participant API, from outside any browser.
export function publicGet(server, apiPath) {
  return new Promise((resolve, reject) => {
    https
      .get(`${server.url}/api/${apiPath}`, { ca: server.ca }, (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (d) => (text += d));
        res.on('end', () => {
          try {
            resolve({ status: res.statusCode, headers: res.headers, body: text ? JSON.parse(text) : null });
          } catch {
            reject(new Error(`GET /api/${apiPath}: ${res.statusCode} ${text}`));
          }
        });
      })
      .on('error', reject);
  });
}

// A call of the participant API from inside the page, with its session.
export function inPage(page, method, apiPath, body) {
  return page.evaluate(
    async ([m, p, b]) => {
      const init = { method: m, headers: { 'Content-Type': 'application/json' }, cache: 'no-store' };
      if (b !== null) init.body = JSON.stringify(b);
      const r = await fetch(`/api/${p}`, init);
      const text = await r.text();
      return { status: r.status, body: text ? JSON.parse(text) : null };
    },
    [method, apiPath, body ?? null],
  );
}

// Controls a screen reader could not name, controls smaller than a finger
// (44 px; links inside running text aside) and a page wider than the screen.
export function pageFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const text = (id) => (document.getElementById(id) || {}).textContent || '';
    const controls = document.querySelectorAll('a[href], button, input, select, textarea, [role="radiogroup"]');
    for (const el of controls) {
      if (!el.getClientRects().length && el.type !== 'radio') continue;
      let name = el.getAttribute('aria-label') || '';
      const by = el.getAttribute('aria-labelledby');
      if (by) name += by.split(/\s+/).map(text).join(' ');
      if (el.labels) for (const l of el.labels) name += l.textContent;
      if (el.tagName === 'A' || el.tagName === 'BUTTON') name += el.textContent;
      if (!name.trim()) faults.push(`no name: ${el.outerHTML.slice(0, 100)}`);
      const inline = el.tagName === 'A' && !el.matches('.button, .tab, .brand, .card-link, .top-links a, .skip');
      // A radio's or checkbox's target is its whole label.
      const target = el.type === 'radio' || el.type === 'checkbox' ? el.closest('label') : el;
      if (!inline && target && target.getClientRects().length && !el.matches('.skip')) {
        const r = target.getBoundingClientRect();
        if (r.height < 44 || r.width < 44) faults.push(`small (${Math.round(r.width)}×${Math.round(r.height)}): ${el.outerHTML.slice(0, 100)}`);
      }
    }
    if (document.documentElement.scrollWidth > window.innerWidth)
      faults.push(`wider than the screen: ${document.documentElement.scrollWidth} > ${window.innerWidth}`);
    if (!document.querySelector('main h1')) faults.push('no main heading');
    return faults;
  });
}
