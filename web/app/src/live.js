// The public live results of one event (/live/ID): on a phone every
// category with a "Find" field; on a big screen (`?screen=1`, the page in
// full screen, or the "Big screen" button) one category at a time in large
// type, page after page on a timer, like a scoreboard on a projector.
// Loaded only on this page: the shell does not carry it.
//
// Options in the address: `screen=1` starts on the big screen; `page=MS`
// sets how long a page stays (8 s unless said, 1 s at least).

import { useEffect, useLayoutEffect, useRef, useState } from '../vendor/htm/standalone.module.js';
import { ApiError } from './api.js';
import { t } from './catalogue.js';
import { formatClock, hiddenNote } from './format.js';
import { html, ErrorView, Loading, PageTitle } from './ui.js';

const POLL_MS = 10000;
const PAGE_MS = 8000;

// The live reply, asked for with the ETag of the one shown: null when it
// has not changed (304), else {data, etag}.
async function fetchLive(eventId, etag) {
  const headers = { Accept: 'application/json' };
  if (etag) headers['If-None-Match'] = etag;
  let reply;
  try {
    // The page keeps the reply itself: the HTTP cache is not asked.
    reply = await fetch(`/api/live/${encodeURIComponent(eventId)}`, { cache: 'no-store', headers });
  } catch {
    throw new ApiError(0, t.offline);
  }
  if (reply.status === 304) return null;
  let data = null;
  try {
    data = await reply.json();
  } catch {
    data = null;
  }
  if (!reply.ok || !data || !Array.isArray(data.categories)) {
    throw new ApiError(reply.ok ? 500 : reply.status, (data && data.msg) || t.serverError);
  }
  return { data, etag: reply.headers.get('ETag') };
}

// Names compared without case or accents: the folded text and, for each of
// its characters, where it came from in the name.
function fold(text) {
  let folded = '';
  const from = [];
  let i = 0;
  for (const ch of text) {
    const f = ch.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
    for (let k = 0; k < f.length; k++) from.push(i);
    folded += f;
    i += ch.length;
  }
  from.push(i);
  return { folded, from };
}

// The name with the part that matched `query` marked; null when it does not match.
function matchName(name, query) {
  const q = fold(query.trim()).folded;
  if (!q) return name;
  const { folded, from } = fold(name);
  const at = folded.indexOf(q);
  if (at < 0) return null;
  const start = from[at];
  const end = from[at + q.length];
  return html`${name.slice(0, start)}<mark>${name.slice(start, end)}</mark>${name.slice(end)}`;
}

function rankOf(r) {
  return r.disqualified || r.rank === null ? t.dq : r.rank;
}

function Rows({ rows }) {
  return rows.map(
    (r) => html`<tr class=${r.disqualified ? 'dq-row' : undefined}>
      <td>${rankOf(r)}</td>
      <th scope="row">${r.shown ?? r.name}</th>
      <td>${r.points}</td>
    </tr>`,
  );
}

function Head() {
  return html`<thead>
    <tr><th scope="col">${t.rankCol}</th><th scope="col">${t.nameCol}</th><th scope="col">${t.pointsCol}</th></tr>
  </thead>`;
}

function PhoneView({ data, at, onBigScreen }) {
  const [query, setQuery] = useState('');
  const hidden = data.hidden;
  const shown = data.categories.map((c) => ({
    ...c,
    rows: c.rows.map((r) => ({ ...r, shown: matchName(r.name, query) })).filter((r) => r.shown !== null),
  }));
  const finding = query.trim() !== '';
  const found = shown.some((c) => c.rows.length);
  return html`<div class="toolbar">
      ${!hidden &&
      html`<div class="field field-inline">
        <label for="live-find">${t.find}</label>
        <input
          id="live-find"
          type="search"
          autocomplete="off"
          placeholder=${t.findHint}
          value=${query}
          onInput=${(e) => setQuery(e.currentTarget.value)}
        />
      </div>`}
      <button type="button" class="button" onClick=${onBigScreen}>${t.bigScreen}</button>
    </div>
    <p class="muted">${t.liveUpdated(formatClock(at))}</p>
    ${hidden && html`<p class="notice hidden-note">${hiddenNote(hidden)}</p>`}
    ${!hidden && finding && !found && html`<p class="notice" role="status">${t.noMatch(query.trim())}</p>`}
    ${!hidden &&
    shown.map(
      (c) =>
        (!finding || c.rows.length > 0) &&
        html`<section key=${c.id} class="live-category" aria-labelledby=${`live-cat-${c.id}`}>
          <h2 id=${`live-cat-${c.id}`}>${c.name}</h2>
          ${c.rows.length
            ? html`<table class="standings" aria-labelledby=${`live-cat-${c.id}`}>
                <${Head} />
                <tbody><${Rows} rows=${c.rows} /></tbody>
              </table>`
            : html`<p>${t.noRows}</p>`}
        </section>`,
    )}`;
}

// One category's page at a time, on a timer; the page size is what the
// screen's height holds.
function ScreenView({ data, at, pageMs, onLeave }) {
  const [pageSize, setPageSize] = useState(8);
  const [pos, setPos] = useState({ categoryId: null, page: 0 });
  const [paused, setPaused] = useState(false);
  const body = useRef(null);
  const categories = data.categories;
  const index = Math.max(
    0,
    categories.findIndex((c) => c.id === pos.categoryId),
  );
  const category = categories[index];
  const pages = category ? Math.max(1, Math.ceil(category.rows.length / pageSize)) : 1;
  const page = Math.min(pos.page, pages - 1);
  const rows = category ? category.rows.slice(page * pageSize, (page + 1) * pageSize) : [];

  // The rows that fit below the table's head, measured on the rows drawn
  // (they never wrap on the big screen, so they are all of one height).
  useLayoutEffect(() => {
    const measure = () => {
      const tbody = body.current;
      if (!tbody || !tbody.rows.length) return;
      const rowHeight = tbody.rows[0].getBoundingClientRect().height;
      const top = tbody.getBoundingClientRect().top + window.scrollY;
      if (!rowHeight) return;
      const fit = Math.max(1, Math.floor((window.innerHeight - top - rowHeight * 0.5) / rowHeight));
      setPageSize((now) => (now === fit ? now : fit));
    };
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  });

  // The next page, or the first page of the next category.
  const state = useRef({});
  state.current = { categories, index, page, pages };
  useEffect(() => {
    if (paused || data.hidden) return undefined;
    const timer = setInterval(() => {
      const s = state.current;
      if (!s.categories.length) return;
      if (s.page + 1 < s.pages) setPos({ categoryId: s.categories[s.index].id, page: s.page + 1 });
      else setPos({ categoryId: s.categories[(s.index + 1) % s.categories.length].id, page: 0 });
    }, pageMs);
    return () => clearInterval(timer);
  }, [paused, pageMs, !!data.hidden]);

  const e = data.event;
  return html`<div class="screen">
    <div class="screen-head">
      <div>
        <${PageTitle}>${e.name}<//>
        <p class="screen-sub">${t.gymIn(e.gym.name, e.gym.city)} · ${t.liveUpdated(formatClock(at))}</p>
      </div>
      <div class="screen-controls">
        ${!data.hidden &&
        html`<button type="button" class="button" aria-pressed=${paused ? 'true' : 'false'} onClick=${() => setPaused(!paused)}>
          ${t.pause}
        </button>`}
        <button type="button" class="button" onClick=${onLeave}>${t.leaveBigScreen}</button>
      </div>
    </div>
    ${data.hidden && html`<p class="screen-hidden hidden-note">${hiddenNote(data.hidden)}</p>`}
    ${!data.hidden &&
    category &&
    html`<section class="screen-category" aria-labelledby="screen-category">
      <div class="screen-category-head">
        <h2 id="screen-category">${category.name}</h2>
        <p class="screen-page">${t.pageOf(page + 1, pages)}</p>
      </div>
      ${category.rows.length
        ? html`<table class="standings screen-table" aria-labelledby="screen-category">
            <${Head} />
            <tbody ref=${body}><${Rows} rows=${rows} /></tbody>
          </table>`
        : html`<p>${t.noRows}</p>`}
    </section>`}
  </div>`;
}

// Whether the page is in full screen: the Fullscreen API's, or the
// browser's own (F11), which only the display mode tells.
function isFullscreen() {
  return !!document.fullscreenElement || window.matchMedia('(display-mode: fullscreen)').matches;
}

export function LivePage({ eventId, search }) {
  const params = new URLSearchParams(search || '');
  const pageMs = Math.max(1000, Number(params.get('page')) || PAGE_MS);
  const [live, setLive] = useState(null); // {data, etag, at}
  const [error, setError] = useState(null);
  const [asked, setAsked] = useState(params.get('screen') === '1');
  const [fullscreen, setFullscreen] = useState(isFullscreen);
  const liveRef = useRef(null);
  liveRef.current = live;
  const byButton = useRef(false);
  const screen = asked || fullscreen;

  const load = async () => {
    const known = liveRef.current;
    try {
      const got = await fetchLive(eventId, known && known.etag);
      // 304: what is shown stands, as of now.
      setLive(got ? { ...got, at: new Date() } : { ...known, at: new Date() });
      setError(null);
    } catch (e) {
      setError(e);
    }
  };

  // Every 10 s while the page is shown; at once when it is shown again.
  useEffect(() => {
    let timer = 0;
    let gone = false;
    const tick = async () => {
      clearTimeout(timer);
      await load();
      if (!gone && document.visibilityState === 'visible') timer = setTimeout(tick, POLL_MS);
    };
    const onVisibility = () => {
      if (document.visibilityState === 'visible') tick();
      else clearTimeout(timer);
    };
    document.addEventListener('visibilitychange', onVisibility);
    tick();
    return () => {
      gone = true;
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [eventId]);

  useEffect(() => {
    const media = window.matchMedia('(display-mode: fullscreen)');
    const onChange = () => {
      const now = isFullscreen();
      setFullscreen(now);
      // Leaving the full screen the button asked for leaves the big screen.
      if (!now && byButton.current) {
        byButton.current = false;
        setAsked(false);
      }
    };
    document.addEventListener('fullscreenchange', onChange);
    media.addEventListener('change', onChange);
    return () => {
      document.removeEventListener('fullscreenchange', onChange);
      media.removeEventListener('change', onChange);
    };
  }, []);

  useEffect(() => {
    document.documentElement.classList.toggle('big-screen', screen);
    return () => document.documentElement.classList.remove('big-screen');
  }, [screen]);

  const bigScreen = () => {
    setAsked(true);
    const root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement) {
      root
        .requestFullscreen()
        .then(() => {
          byButton.current = true;
        })
        .catch(() => {});
    }
  };
  const leave = () => {
    byButton.current = false;
    setAsked(false);
    setFullscreen(false);
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (params.get('screen')) {
      params.delete('screen');
      const rest = params.toString();
      history.replaceState(null, '', window.location.pathname + (rest ? `?${rest}` : ''));
    }
  };

  if (!live) {
    return html`<${PageTitle}>${t.liveTitle}<//>
      ${!error && html`<${Loading} />`}
      ${error && html`<${ErrorView} error=${error} onRetry=${load} />`}`;
  }
  const { data, at } = live;
  const problem = error && html`<p class="notice notice-error">${error.message}</p>`;
  if (screen) {
    return html`${problem}<${ScreenView} data=${data} at=${at} pageMs=${pageMs} onLeave=${leave} />`;
  }
  const e = data.event;
  return html`<${PageTitle}>${e.name}<//>
    <p class="gym-line">${t.liveTitle} · ${t.gymIn(e.gym.name, e.gym.city)}</p>
    ${problem}
    <${PhoneView} data=${data} at=${at} onBigScreen=${bigScreen} />`;
}
