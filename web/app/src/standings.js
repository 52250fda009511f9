// The standings of every category, refreshed while they are shown; the
// climber's own row marked, and the milestones the climber reached.

import { useEffect, useRef, useState } from '../vendor/htm/standalone.module.js';
import { api } from './api.js';
import { t } from './catalogue.js';
import { EventNav, loadMe } from './events.js';
import { formatClock, formatDateTime, hiddenNote } from './format.js';
import { html, ErrorView, Loading, PageTitle } from './ui.js';

const REFRESH_MS = 15000;

export function Standings({ eventId, session }) {
  const signedIn = !!session.climber;
  const [data, setData] = useState(null); // {standings, me, card, at}
  const [error, setError] = useState(null);
  const [categoryId, setCategoryId] = useState(null);
  const dataRef = useRef(null);
  dataRef.current = data;

  const load = async () => {
    try {
      const standings = await api(`events/${eventId}/standings`);
      let me = null;
      let card = null;
      if (signedIn) {
        const event = dataRef.current?.event || (await api(`events/${eventId}`));
        me = await loadMe(eventId, event).catch(() => dataRef.current?.me || null);
        if (me && me.registered) card = await api(`events/${eventId}/card`).catch(() => dataRef.current?.card || null);
        setData({ standings, me, card, event, at: new Date() });
      } else {
        setData({ standings, me, card, event: null, at: new Date() });
      }
      setError(null);
    } catch (e) {
      setError(e);
    }
  };

  // Every 15 s while the page is shown; at once when it is shown again.
  useEffect(() => {
    setData(null);
    setError(null);
    let timer = 0;
    const schedule = () => {
      clearTimeout(timer);
      if (document.visibilityState === 'visible') timer = setTimeout(tick, REFRESH_MS);
    };
    const tick = async () => {
      await load();
      schedule();
    };
    const onVisibility = () => {
      clearTimeout(timer);
      if (document.visibilityState === 'visible') tick();
    };
    document.addEventListener('visibilitychange', onVisibility);
    tick();
    return () => {
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [eventId, signedIn]);

  const me = data?.me;
  const categories = data?.standings.categories || [];
  const mine = me && me.registered ? me.category.id : null;
  const shownId = categoryId ?? mine ?? categories[0]?.id ?? null;
  const shown = categories.find((c) => c.id === shownId) || categories[0];
  const hidden = data?.standings.hidden;
  const myRowShown = mine !== null && shown && shown.rows.some((r) => r.participantId === me.participantId);

  const findMe = () => {
    const row = document.getElementById('my-row');
    if (!row) return;
    row.scrollIntoView({ block: 'center' });
    row.focus();
  };

  return html`<${PageTitle}>${t.standingsTitle}<//>
    <${EventNav} eventId=${eventId} current="standings" me=${me} />
    ${!data && !error && html`<${Loading} />`}
    ${error && !data && html`<${ErrorView} error=${error} onRetry=${load} />`}
    ${error && data && html`<p class="notice notice-error">${error.message}</p>`}
    ${data &&
    html`<div class="toolbar">
        ${categories.length > 1 &&
        html`<div class="field field-inline">
          <label for="standings-category">${t.category}</label>
          <select
            id="standings-category"
            onChange=${(e) => setCategoryId(Number(e.currentTarget.value))}
            value=${shown ? String(shown.id) : ''}
          >
            ${categories.map((c) => html`<option value=${String(c.id)}>${c.name}</option>`)}
          </select>
        </div>`}
        ${myRowShown && html`<button type="button" class="button" onClick=${findMe}>${t.findMe}</button>`}
      </div>
      <p class="muted">${t.updated(formatClock(data.at))}</p>
      ${hidden && html`<p class="notice hidden-note">${hiddenNote(hidden)}</p>`}
      ${shown &&
      !hidden &&
      html`<table class="standings">
        <caption>${shown.name}</caption>
        <thead>
          <tr><th scope="col">${t.rankCol}</th><th scope="col">${t.nameCol}</th><th scope="col">${t.pointsCol}</th></tr>
        </thead>
        <tbody>
          ${shown.rows.map((r) => {
            const own = mine !== null && r.participantId === me.participantId;
            return html`<tr
              key=${r.participantId}
              class=${own ? 'own-row' : undefined}
              id=${own ? 'my-row' : undefined}
              tabindex=${own ? '-1' : undefined}
            >
              <td>${r.disqualified || r.rank === null ? t.dq : r.rank}</td>
              <th scope="row">${r.name}${own && html` <span class="badge">${t.you}</span>`}</th>
              <td>${r.points}</td>
            </tr>`;
          })}
        </tbody>
      </table>`}
      ${shown && !hidden && !shown.rows.length && html`<p>${t.noRows}</p>`}
      ${data.card &&
      html`<section aria-labelledby="milestones-title">
        <h2 id="milestones-title">${t.milestonesTitle}</h2>
        ${data.card.milestones.length
          ? html`<ul class="milestones">
              ${data.card.milestones.map(
                (m) => html`<li class="card milestone">
                  ${m.picture && html`<img src=${m.picture} alt="" width="40" height="40" />`}
                  <span><strong>${m.name}</strong><br /><span class="muted">${t.reachedAt(formatDateTime(m.reachedAt))}</span></span>
                </li>`,
              )}
            </ul>`
          : html`<p>${t.noMilestones}</p>`}
      </section>`}`}`;
}
