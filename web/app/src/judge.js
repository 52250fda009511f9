// The judge's page (/judge#CODE): the judged routes of one event, and on
// the route picked every climber of the event, found by name, with the
// line the judge sets for them. The code comes in the link's fragment (it
// never reaches a server log), is kept on the phone and taken out of the
// address; every call carries it as `Authorization: Bearer CODE`. The lines
// go through an outbox of their own, as the climbers' do.
// Loaded only on this page: the shell does not carry it.

import { useEffect, useRef, useState } from '../vendor/htm/standalone.module.js';
import { createStore, get, set } from '../vendor/idb-keyval/index.js';
import { api } from './api.js';
import { t } from './catalogue.js';
import { createOutbox, startOutbox } from './outbox.js';
import { LineChoice, Swatch } from './card.js';
import { html, announce, ErrorView, Loading, PageTitle } from './ui.js';

const codeStore = createStore('topout-judge', 'code');
const CODE = /^[A-Za-z0-9_-]{16,128}$/;

const box = createOutbox({
  database: 'topout-judge-outbox',
  lineOf: (e) => `${e.routeId}/${e.participantId}`,
  post: (e) =>
    api('judge/log', {
      method: 'POST',
      bearer: e.owner,
      body: { entryId: e.entryId, participantId: e.participantId, routeId: e.routeId, status: e.status },
    }),
});

// The code of the link just opened (then out of the address), else the one kept.
async function judgeCode() {
  const fragment = window.location.hash.slice(1);
  if (fragment) {
    history.replaceState(null, '', window.location.pathname + window.location.search);
    if (CODE.test(fragment)) {
      await set('code', fragment, codeStore).catch(() => {});
      return fragment;
    }
  }
  const kept = await get('code', codeStore).catch(() => null);
  return typeof kept === 'string' && CODE.test(kept) ? kept : null;
}

function ClimberLine({ climber, shown, note, locked, lockedWhy, onChoose }) {
  const id = `climber-${climber.participantId}`;
  return html`<li class="route judge-line">
    <h3 class="route-name" id=${`${id}-name`}>${climber.name}</h3>
    <p class="muted">${climber.category.name}${lockedWhy ? ` · ${lockedWhy}` : ''}</p>
    <${LineChoice} id=${id} shown=${shown} disabled=${locked} note=${note} onChoose=${(value) => onChoose(climber, value)} />
  </li>`;
}

function RouteClimbers({ code, event, route, onRevoked }) {
  const [list, setList] = useState(null);
  const [error, setError] = useState(null);
  const [query, setQuery] = useState('');
  const [pending, setPending] = useState({}); // participantId -> unsent entry
  const [notes, setNotes] = useState({}); // participantId -> {kind, text}
  const pendingRef = useRef({});
  const listRef = useRef(null);
  listRef.current = list;

  const load = async () => {
    try {
      const reply = await api(`judge/routes/${encodeURIComponent(route.id)}`, { bearer: code });
      setList(reply);
      setError(null);
    } catch (e) {
      if (e.status === 401) onRevoked(e.message);
      else if (!listRef.current) setError(e);
    }
  };

  useEffect(() => {
    let live = true;
    const announced = new Set();
    setList(null);
    setError(null);
    pendingRef.current = {};
    setPending({});
    setNotes({});
    box.pending((v) => v.routeId === route.id).then((entries) => {
      if (!live) return;
      const map = {};
      const waiting = {};
      for (const e of entries) {
        map[e.participantId] = e;
        waiting[e.participantId] = { kind: 'waiting', text: t.waiting };
      }
      pendingRef.current = { ...map, ...pendingRef.current };
      setPending(pendingRef.current);
      setNotes((n) => ({ ...waiting, ...n }));
      box.flush();
    });
    load();
    // Climbers who register meanwhile, and lines set elsewhere.
    const timer = setInterval(() => {
      if (document.visibilityState === 'visible') load();
    }, 30000);
    const off = box.subscribe((ev) => {
      const { entry } = ev;
      if (!live || entry.owner !== code || entry.routeId !== route.id) return;
      const pid = entry.participantId;
      const name = listRef.current?.climbers.find((c) => c.participantId === pid)?.name || '';
      const current = pendingRef.current[pid]?.entryId === entry.entryId;
      const settle = (note) => {
        const n = { ...pendingRef.current };
        delete n[pid];
        pendingRef.current = n;
        setPending(n);
        setNotes((now) => ({ ...now, [pid]: note }));
        announce(t.lineAnnounce(name, note.text));
      };
      if (ev.type === 'queued') {
        pendingRef.current = { ...pendingRef.current, [pid]: entry };
        setPending(pendingRef.current);
        setNotes((n) => ({ ...n, [pid]: { kind: 'waiting', text: t.waiting } }));
      } else if (ev.type === 'saved') {
        const line = ev.reply && ev.reply.route;
        if (line) {
          setList((l) => l && { ...l, climbers: l.climbers.map((c) => (c.participantId === pid ? { ...c, status: line.status } : c)) });
        }
        if (current) settle({ kind: 'saved', text: t.saved });
      } else if (ev.type === 'refused') {
        if (current) settle({ kind: 'refused', text: ev.msg });
        load();
      } else if (ev.type === 'waiting') {
        if (ev.signIn) {
          onRevoked(ev.msg);
          return;
        }
        if (current && !announced.has(entry.entryId)) {
          announced.add(entry.entryId);
          announce(t.lineAnnounce(name, t.waiting));
        }
      }
    });
    return () => {
      live = false;
      clearInterval(timer);
      off();
    };
  }, [route.id]);

  const choose = (climber, status) => {
    box.record({ routeId: route.id, participantId: climber.participantId, status }).catch(() => {
      setNotes((n) => ({ ...n, [climber.participantId]: { kind: 'refused', text: t.serverError } }));
    });
  };

  if (!list) return error ? html`<${ErrorView} error=${error} onRetry=${load} />` : html`<${Loading} />`;
  const q = query.trim().toLocaleLowerCase();
  const climbers = list.climbers.filter((c) => !q || c.name.toLocaleLowerCase().includes(q));
  return html`<div class="field">
      <label for="judge-find">${t.findClimber}</label>
      <input id="judge-find" type="search" autocomplete="off" value=${query} onInput=${(e) => setQuery(e.currentTarget.value)} />
    </div>
    <p class="muted" id="judge-count">${t.climbersShown(climbers.length, list.climbers.length)}</p>
    ${q && !climbers.length && html`<p class="notice">${t.noMatch(query.trim())}</p>`}
    <ul class="routes" aria-label=${route.name}>
      ${climbers.map((c) => {
        const p = pending[c.participantId];
        let why = '';
        if (!c.open) why = t.notOnCategory;
        else if (c.disqualified) why = t.climberDisqualified;
        else if (event.requiresCheckIn && !c.checkedIn) why = t.notCheckedInYet;
        return html`<${ClimberLine}
          key=${c.participantId}
          climber=${c}
          shown=${p ? p.status : c.status}
          note=${notes[c.participantId]}
          locked=${!!why}
          lockedWhy=${why}
          onChoose=${choose}
        />`;
      })}
    </ul>`;
}

export function JudgePage() {
  const [code, setCode] = useState(undefined); // undefined while read, null: none
  const [me, setMe] = useState(null);
  const [error, setError] = useState(null);
  const [revoked, setRevoked] = useState('');
  const [routeId, setRouteId] = useState(() => Number(new URLSearchParams(window.location.search).get('route')) || null);

  const load = async (c) => {
    try {
      setMe(await api('judge/me', { bearer: c }));
      setError(null);
    } catch (e) {
      if (e.status === 401) setRevoked(e.message);
      else setError(e);
    }
  };

  useEffect(() => {
    judgeCode().then((c) => {
      setCode(c);
      if (!c) return;
      box.setOwner(c);
      startOutbox(box);
      load(c);
    });
  }, []);

  const pick = (id) => {
    setRouteId(id);
    const url = new URL(window.location.href);
    if (id) url.searchParams.set('route', String(id));
    else url.searchParams.delete('route');
    history.replaceState(null, '', url.pathname + url.search);
  };

  if (code === undefined) return html`<${PageTitle}>${t.judgeTitle}<//><${Loading} />`;
  if (!code) return html`<${PageTitle}>${t.judgeTitle}<//><p class="notice">${t.noJudgeCode}</p>`;
  if (revoked) {
    return html`<${PageTitle}>${t.judgeTitle}<//>
      <p class="notice notice-error" role="alert">${revoked}</p>`;
  }
  if (!me) {
    return html`<${PageTitle}>${t.judgeTitle}<//>
      ${error ? html`<${ErrorView} error=${error} onRetry=${() => load(code)} />` : html`<${Loading} />`}`;
  }
  const routes = me.routes || [];
  const route = routes.find((r) => r.id === routeId) || (routes.length === 1 ? routes[0] : null);
  return html`<${PageTitle}>${me.event.name}<//>
    <p class="gym-line">${t.judgingAs(me.judge.name)}</p>
    ${!routes.length && html`<p class="notice">${t.noJudgedRoutes}</p>`}
    ${routes.length > 0 &&
    html`<div class="field">
      <label for="judge-route">${t.route}</label>
      <select id="judge-route" value=${route ? String(route.id) : ''} onChange=${(e) => pick(Number(e.currentTarget.value) || null)}>
        ${!route && html`<option value="">${t.chooseRoute}</option>`}
        ${routes.map((r) => html`<option value=${String(r.id)}>${r.color?.name ? `${r.name} (${r.color.name})` : r.name}</option>`)}
      </select>
    </div>`}
    ${route &&
    html`<section aria-labelledby="judge-route-title">
      <div class="route-head">
        <${Swatch} color=${route.color} />
        <div>
          <h2 id="judge-route-title" class="route-title">${route.name}</h2>
          <p class="muted">${t.pointsTopFlash(route.points, route.flashPoints)}</p>
        </div>
      </div>
      <${RouteClimbers} key=${route.id} code=${code} event=${me.event} route=${route} onRevoked=${setRevoked} />
    </section>`}`;
}
