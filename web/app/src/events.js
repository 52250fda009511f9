// Finding a competition and registering in it.

import { useState } from '../vendor/htm/standalone.module.js';
import { api } from './api.js';
import { t } from './catalogue.js';
import { formatDateTime, formatEnd } from './format.js';
import { html, announce, ErrorView, Loading, PageTitle, useLoad } from './ui.js';

export function EventNav({ eventId, current, me }) {
  const base = `/events/${eventId}`;
  const items = [[base, t.eventTab, 'event']];
  if (me && me.registered) {
    if (me.needsCheckIn) items.push([`${base}/checkin`, t.checkInTab, 'checkin']);
    items.push([`${base}/card`, t.cardTab, 'card']);
  }
  items.push([`${base}/standings`, t.standingsTab, 'standings']);
  return html`<nav class="tabs" aria-label=${t.eventNav}>
    <ul>
      ${items.map(
        ([href, label, key]) =>
          html`<li><a href=${href} class="tab" aria-current=${key === current ? 'page' : undefined}>${label}</a></li>`,
      )}
    </ul>
  </nav>`;
}

function Dates({ start, end }) {
  return html`<p class="dates">
    <time datetime=${start.replace(' ', 'T')}>${formatDateTime(start)}</time>${' – '}<time
      datetime=${end.replace(' ', 'T')}
      >${formatEnd(start, end)}</time
    >
  </p>`;
}

export function EventList() {
  const { loading, data, error, reload } = useLoad(() => api('events'), []);
  const groups = [];
  for (const e of data?.events || []) {
    let g = groups[groups.length - 1];
    if (!g || g.gym.id !== e.gym.id) groups.push((g = { gym: e.gym, events: [] }));
    g.events.push(e);
  }
  return html`<${PageTitle}>${t.eventsTitle}<//>
    ${loading && html`<${Loading} />`}
    ${error && html`<${ErrorView} error=${error} onRetry=${reload} />`}
    ${data && !groups.length && html`<p>${t.noEvents}</p>`}
    ${groups.map(
      (g) => html`<section class="gym" aria-labelledby=${`gym-${g.gym.id}`}>
        <h2 id=${`gym-${g.gym.id}`}>${t.gymIn(g.gym.name, g.gym.city)}</h2>
        <ul class="cards">
          ${g.events.map(
            (e) => html`<li class="card event-card">
              <a href=${`/events/${e.id}`} class="card-link">
                ${e.picture && html`<img src=${e.picture} alt="" class="thumb" width="64" height="64" />`}
                <span class="card-text">
                  <span class="card-title">${e.name}</span>
                  <${Dates} start=${e.start} end=${e.end} />
                </span>
              </a>
            </li>`,
          )}
        </ul>
      </section>`,
    )}`;
}

// The climber's standing in one event (GET /api/events/ID/me), with
// `needsCheckIn` for the tabs.
export async function loadMe(eventId, event) {
  const me = await api(`events/${eventId}/me`);
  me.needsCheckIn = !!(me.registered && event && event.requiresCheckIn && !me.checkedIn);
  return me;
}

function Register({ event, onRegistered }) {
  const open = event.categories.filter((c) => c.seats === 0 || c.seatsLeft === null || c.seatsLeft > 0);
  const [choice, setChoice] = useState(open.length === 1 ? String(open[0].id) : '');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const submit = async (ev) => {
    ev.preventDefault();
    if (!choice) {
      setError(t.chooseCategory);
      return;
    }
    setBusy(true);
    setError('');
    try {
      const reply = await api(`events/${event.id}/register`, { method: 'POST', body: { categoryId: Number(choice) } });
      announce(reply.msg || t.registeredIn(reply.category?.name || ''));
      onRegistered(reply);
    } catch (e) {
      setError(e.message);
      announce(e.message);
    } finally {
      setBusy(false);
    }
  };
  return html`<form class="panel" onSubmit=${submit} aria-labelledby="register-title" novalidate>
    <h2 id="register-title">${t.registerTitle}</h2>
    <fieldset class="choices">
      <legend>${t.chooseCategory}</legend>
      ${event.categories.map(
        (c) => html`<label class="choice">
          <input
            type="radio"
            name="category"
            value=${String(c.id)}
            checked=${choice === String(c.id)}
            onChange=${() => setChoice(String(c.id))}
          />
          <span>${c.name}</span>
        </label>`,
      )}
    </fieldset>
    ${error && html`<p class="notice notice-error" role="alert">${error}</p>`}
    <button type="submit" class="button primary" disabled=${busy}>${busy ? t.working : t.register}</button>
  </form>`;
}

function seatsText(c) {
  if (c.seats === 0 || c.seatsLeft === null || c.seatsLeft === undefined) return t.noSeatLimit;
  if (c.seatsLeft <= 0) return t.full;
  return t.seatsLeft(c.seatsLeft);
}

export function EventPage({ eventId, session }) {
  const signedIn = !!session.climber;
  const ev = useLoad(() => api(`events/${eventId}`), [eventId]);
  const me = useLoad(
    async () => (signedIn && ev.data ? loadMe(eventId, ev.data) : null),
    [eventId, signedIn, ev.data],
  );
  const [message, setMessage] = useState('');
  if (ev.loading && !ev.data) return html`<${PageTitle}>${t.loading}<//><${Loading} />`;
  if (ev.error && !ev.data)
    return html`<${PageTitle}>${t.eventTab}<//><${ErrorView} error=${ev.error} onRetry=${ev.reload} />`;
  const e = ev.data;
  const m = me.data;
  const here = `/events/${eventId}`;
  return html`<${PageTitle}>${e.name}<//>
    <${EventNav} eventId=${eventId} current="event" me=${m} />
    ${e.picture && html`<img src=${e.picture} alt=${t.eventPicture(e.name)} class="hero" />`}
    <p class="gym-line">${t.gymIn(e.gym.name, e.gym.city)}</p>
    ${e.gym.address && html`<p class="muted">${[e.gym.address, e.gym.city, e.gym.country].filter(Boolean).join(', ')}</p>`}
    <${Dates} start=${e.start} end=${e.end} />
    ${e.ended && html`<p class="notice">${t.eventEnded}</p>`}
    <p class="notice">${e.requiresCheckIn ? t.checkInRequired : t.checkInNotRequired}</p>
    ${message && html`<p class="notice notice-ok" role="status">${message}</p>`}
    ${!signedIn &&
    !e.ended &&
    html`<p><a class="button primary" href=${`/signin?next=${encodeURIComponent(here)}`}>${t.signInToRegister}</a></p>`}
    ${signedIn && me.loading && !m && html`<${Loading} />`}
    ${signedIn && me.error && html`<${ErrorView} error=${me.error} onRetry=${me.reload} />`}
    ${m &&
    m.registered &&
    html`<div class="panel" role="region" aria-labelledby="my-registration">
      <h2 id="my-registration">${t.registeredIn(m.category.name)}</h2>
      ${m.disqualified && html`<p class="notice notice-error">${t.disqualified}</p>`}
      ${e.requiresCheckIn && html`<p>${m.checkedIn ? t.checkedIn : t.notCheckedIn}</p>`}
      <p class="actions">
        ${m.needsCheckIn && html`<a class="button primary" href=${`${here}/checkin`}>${t.checkInTab}</a>`}
        <a class="button ${m.needsCheckIn ? '' : 'primary'}" href=${`${here}/card`}>${t.cardTab}</a>
        <a class="button" href=${`${here}/standings`}>${t.standingsTab}</a>
      </p>
    </div>`}
    ${e.description && html`<div class="description">${e.description.split('\n').map((p) => html`<p>${p}</p>`)}</div>`}
    <section aria-labelledby="categories-title">
      <h2 id="categories-title">${t.categoriesTitle}</h2>
      <ul class="categories">
        ${e.categories.map(
          (c) => html`<li class="card category">
            <h3>${c.name}</h3>
            ${c.description && html`<p>${c.description}</p>`}
            <p class="muted">${c.fee ? t.fee(c.fee) : t.noFee} · ${seatsText(c)}</p>
          </li>`,
        )}
      </ul>
    </section>
    ${m &&
    !m.registered &&
    !e.ended &&
    html`<${Register}
      event=${e}
      onRegistered=${(reply) => {
        setMessage(reply.msg || t.registeredIn(reply.category?.name || ''));
        me.setData(() => ({ ...reply, needsCheckIn: !!(e.requiresCheckIn && !reply.checkedIn) }));
        ev.refresh();
      }}
    />`}`;
}
