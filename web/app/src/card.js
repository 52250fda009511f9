// The scorecard: one line per route, each choice saved through the outbox as
// soon as it is set.

import { useEffect, useRef, useState } from '../vendor/htm/standalone.module.js';
import { api } from './api.js';
import { t } from './catalogue.js';
import { EventNav } from './events.js';
import { hiddenNote } from './format.js';
import * as outbox from './outbox.js';
import { html, announce, ErrorView, Loading, PageTitle } from './ui.js';

const STATUSES = [
  ['none', t.notClimbed],
  ['top', t.top],
  ['flash', t.flash],
];

// A line's three choices as a radio group named by the element `${id}-name`,
// and the note under it (saved, waiting, refused: the server's words). The
// climber's card and the judge's page draw their lines with it.
export function LineChoice({ id, shown, disabled, note, onChoose }) {
  return html`<fieldset
      class="statuses"
      role="radiogroup"
      aria-labelledby=${`${id}-name`}
      aria-describedby=${`${id}-note`}
      disabled=${disabled}
    >
      ${STATUSES.map(
        ([value, label]) => html`<label class="status-option">
          <input type="radio" name=${id} value=${value} checked=${shown === value} onChange=${() => onChoose(value)} />
          <span>${label}</span>
        </label>`,
      )}
    </fieldset>
    <p id=${`${id}-note`} class=${`line-note${note ? ` note-${note.kind}` : ''}`}>${note ? note.text : ''}</p>`;
}

export function Swatch({ color }) {
  const ref = useRef(null);
  useEffect(() => {
    // Set through the CSSOM: the page's policy allows no style attributes.
    if (ref.current) ref.current.style.backgroundColor = color && color.rgb ? color.rgb : '';
  }, [color && color.rgb]);
  return html`<span ref=${ref} class=${color && color.rgb ? 'swatch' : 'swatch swatch-unknown'} aria-hidden="true"></span>`;
}

function RouteLine({ route, shown, note, locked, onChoose }) {
  const id = `route-${route.id}`;
  // A judged route's line is the judge's: shown, never set here.
  const disabled = route.rejected || route.judged || locked;
  return html`<li class=${`route${route.rejected ? ' route-rejected' : ''}${route.judged ? ' route-judged' : ''}`}>
    <div class="route-head">
      <${Swatch} color=${route.color} />
      <div>
        <h3 class="route-name" id=${`${id}-name`}>${route.name}</h3>
        <p class="muted">
          ${route.color?.name ? `${route.color.name} · ` : ''}${t.pointsTopFlash(route.points, route.flashPoints)}
        </p>
      </div>
    </div>
    <${LineChoice} id=${id} shown=${shown} disabled=${disabled} note=${note} onChoose=${(value) => onChoose(route, value)} />
  </li>`;
}

export function Card({ eventId, session }) {
  const climber = session.climber;
  const [card, setCard] = useState(null);
  const [error, setError] = useState(null);
  const [pending, setPending] = useState({}); // routeId -> unsent entry
  const [notes, setNotes] = useState({}); // routeId -> {kind, text}
  const [signInNeeded, setSignInNeeded] = useState(false);
  const cardRef = useRef(null);
  const pendingRef = useRef({});
  cardRef.current = card;

  const loadCard = async () => {
    try {
      const c = await api(`events/${eventId}/card`);
      setCard(c);
      setError(null);
    } catch (e) {
      if (!cardRef.current) setError(e);
    }
  };

  useEffect(() => {
    if (!climber) return undefined;
    let live = true;
    const announcedWaiting = new Set();
    setCard(null);
    setError(null);
    outbox.pending(eventId).then((list) => {
      if (!live) return;
      const map = {};
      const waiting = {};
      for (const entry of list) {
        map[entry.routeId] = entry;
        waiting[entry.routeId] = { kind: 'waiting', text: t.waiting };
      }
      // Choices made while the outbox was being read are newer than what it held.
      pendingRef.current = { ...map, ...pendingRef.current };
      setPending(pendingRef.current);
      setNotes((n) => ({ ...waiting, ...n }));
      outbox.flush();
    });
    loadCard();
    // Shown again: the lines a judge or the desk set meanwhile.
    const onVisible = () => {
      if (document.visibilityState === 'visible') loadCard();
    };
    document.addEventListener('visibilitychange', onVisible);
    const off = outbox.subscribe((ev) => {
      const { entry } = ev;
      if (!live || entry.eventId !== String(eventId) || entry.climberId !== climber.id) return;
      const routeId = entry.routeId;
      const name = cardRef.current?.routes.find((r) => r.id === routeId)?.name || '';
      // Only the answer to the newest choice for a route speaks for its line.
      const current = pendingRef.current[routeId]?.entryId === entry.entryId;
      const settle = (note) => {
        const n = { ...pendingRef.current };
        delete n[routeId];
        pendingRef.current = n;
        setPending(n);
        setNotes((notesNow) => ({ ...notesNow, [routeId]: note }));
        announce(t.lineAnnounce(name, note.text));
      };
      if (ev.type === 'queued') {
        pendingRef.current = { ...pendingRef.current, [routeId]: entry };
        setPending(pendingRef.current);
        setNotes((n) => ({ ...n, [routeId]: { kind: 'waiting', text: t.waiting } }));
      } else if (ev.type === 'saved') {
        const reply = ev.reply;
        setCard((c) =>
          c && {
            ...c,
            total: reply.total ?? c.total,
            rank: reply.rank === undefined ? c.rank : reply.rank,
            hidden: reply.hidden === undefined ? c.hidden : reply.hidden,
            routes: c.routes.map((r) => (r.id === routeId && reply.route ? { ...r, ...reply.route } : r)),
          },
        );
        setSignInNeeded(false);
        if (current) settle({ kind: 'saved', text: t.saved });
      } else if (ev.type === 'refused') {
        if (current) settle({ kind: 'refused', text: ev.msg });
        // The server's own view of the line after a refusal.
        loadCard();
      } else if (ev.type === 'waiting') {
        if (ev.signIn) setSignInNeeded(true);
        // Said once per choice: the outbox tries again now and then.
        if (current && !announcedWaiting.has(entry.entryId)) {
          announcedWaiting.add(entry.entryId);
          announce(t.lineAnnounce(name, t.waiting));
        }
      }
    });
    return () => {
      live = false;
      document.removeEventListener('visibilitychange', onVisible);
      off();
    };
  }, [eventId, climber && climber.id]);

  if (!climber) {
    return html`<${PageTitle}>${t.cardTitle}<//>
      <p><a class="button primary" href=${`/signin?next=${encodeURIComponent(`/events/${eventId}/card`)}`}>${t.signIn}</a></p>`;
  }
  const me = card ? { registered: true, needsCheckIn: card.requiresCheckIn && !card.checkedIn } : null;
  const locked = card && ((card.requiresCheckIn && !card.checkedIn) || card.disqualified);
  const choose = (route, status) => {
    outbox.record(eventId, route.id, status).catch(() => {
      setNotes((n) => ({ ...n, [route.id]: { kind: 'refused', text: t.serverError } }));
    });
  };
  const unsent = Object.keys(pending).length;
  return html`<${PageTitle}>${t.cardTitle}<//>
    <${EventNav} eventId=${eventId} current="card" me=${me} />
    ${!card && !error && html`<${Loading} />`}
    ${error &&
    (error.status === 409
      ? html`<p class="notice">${error.message}</p>
          <p><a class="button primary" href=${`/events/${eventId}`}>${t.registerTitle}</a></p>`
      : html`<${ErrorView} error=${error} onRetry=${loadCard} />`)}
    ${card &&
    html`<dl class="score" aria-label=${t.cardTitle}>
        <div><dt>${t.total}</dt><dd id="card-total">${card.total}</dd></div>
        ${!card.hidden && html`<div><dt>${t.rank}</dt><dd id="card-rank">${card.rank ?? t.notRanked}</dd></div>`}
      </dl>
      ${card.hidden && html`<p class="notice hidden-note" id="card-hidden">${hiddenNote(card.hidden)}</p>`}
      ${card.disqualified && html`<p class="notice notice-error">${t.disqualified}</p>`}
      ${card.requiresCheckIn &&
      !card.checkedIn &&
      html`<p class="notice">
        ${t.checkInFirst}<br /><a href=${`/events/${eventId}/checkin`} class="button primary">${t.goCheckIn}</a>
      </p>`}
      ${signInNeeded &&
      html`<p class="notice notice-error" role="alert">
        ${t.signInToSend} <a href=${`/signin?next=${encodeURIComponent(`/events/${eventId}/card`)}`}>${t.signIn}</a>
      </p>`}
      <p class="muted" id="unsent">${unsent ? t.unsent(unsent) : ''}</p>
      ${!card.routes.length && html`<p>${t.noRoutes}</p>`}
      <ol class="routes">
        ${card.routes.map((r) => {
          const p = pending[r.id];
          let note = r.rejected && !p ? { kind: 'refused', text: t.rejected } : notes[r.id];
          if (r.judged && !p && !note) note = { kind: 'judged', text: t.judged };
          return html`<${RouteLine}
            key=${r.id}
            route=${r}
            shown=${p ? p.status : r.status}
            note=${note}
            locked=${locked}
            onChoose=${choose}
          />`;
        })}
      </ol>`}`;
}
