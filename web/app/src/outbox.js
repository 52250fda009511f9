// The outbox: every choice on a scorecard is written to IndexedDB before it
// is sent, with an id of its own that the server takes as the same entry when
// it comes again. Nothing is lost when the signal is: what did not reach the
// server is sent again when the phone is back online, when the page is shown
// again and at the next start.
//
// One record per climber, event and route: a newer choice for a route
// replaces an older unsent one (the last choice wins), and the sends for one
// route go one at a time, in the order they were made.

import { createStore, get, entries, promisifyRequest } from '../vendor/idb-keyval/index.js';
import { api, ApiError, isRefusal } from './api.js';

const store = createStore('topout-outbox', 'entries');
const listeners = new Set();
const chains = new Map(); // record key -> the send in progress for that route
let climberId = null;

const keyOf = (e) => `${e.climberId}/${e.eventId}/${e.routeId}`;

// fn({type: 'queued' | 'saved' | 'refused' | 'waiting', entry, reply?, msg?, signIn?})
export function subscribe(fn) {
  listeners.add(fn);
  return () => listeners.delete(fn);
}

function emit(event) {
  for (const fn of listeners) fn(event);
}

// The signed-in climber whose records are sent (null: nobody's).
export function setClimber(id) {
  climberId = id ?? null;
  if (climberId !== null) flush();
}

// Unsent records of the signed-in climber for one event.
export async function pending(eventId) {
  if (climberId === null) return [];
  const all = await entries(store);
  return all
    .map(([, v]) => v)
    .filter((v) => v && v.climberId === climberId && String(v.eventId) === String(eventId));
}

// Stores the choice, then sends it.
export async function record(eventId, routeId, status) {
  if (climberId === null) throw new Error('not signed in');
  const entry = {
    entryId: crypto.randomUUID(),
    climberId,
    eventId: String(eventId),
    routeId,
    status,
    madeAt: Date.now(),
  };
  await store('readwrite', (s) => {
    s.put(entry, keyOf(entry));
    return promisifyRequest(s.transaction);
  });
  emit({ type: 'queued', entry });
  send(keyOf(entry));
  return entry;
}

// Removes a record unless a newer choice replaced it meanwhile.
function removeIfSame(key, entryId) {
  return store('readwrite', (s) => {
    const r = s.get(key);
    r.onsuccess = () => {
      if (r.result && r.result.entryId === entryId) s.delete(key);
    };
    return promisifyRequest(s.transaction);
  });
}

function send(key) {
  const previous = chains.get(key) || Promise.resolve();
  const next = previous.then(() => sendOnce(key)).catch(() => {});
  chains.set(key, next);
  next.then(() => {
    if (chains.get(key) === next) chains.delete(key);
  });
  return next;
}

async function sendOnce(key) {
  const entry = await get(key, store);
  if (!entry || entry.climberId !== climberId) return;
  try {
    const reply = await api(`events/${encodeURIComponent(entry.eventId)}/log`, {
      method: 'POST',
      body: { entryId: entry.entryId, routeId: entry.routeId, status: entry.status },
    });
    await removeIfSame(key, entry.entryId);
    emit({ type: 'saved', entry, reply });
  } catch (e) {
    if (e instanceof ApiError && isRefusal(e.status, e.message)) {
      await removeIfSame(key, entry.entryId);
      emit({ type: 'refused', entry, msg: e.message });
    } else {
      emit({ type: 'waiting', entry, signIn: e instanceof ApiError && e.status === 401 });
    }
  }
}

// Sends every unsent record of the signed-in climber.
export async function flush() {
  if (climberId === null) return;
  let all;
  try {
    all = await entries(store);
  } catch {
    return;
  }
  await Promise.all(
    all.filter(([, v]) => v && v.climberId === climberId).map(([k]) => send(k)),
  );
}

let started = false;
// Sends again on the occasions the phone may have a signal back.
export function startOutbox() {
  if (started) return;
  started = true;
  window.addEventListener('online', () => flush());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') flush();
  });
  window.addEventListener('pageshow', () => flush());
  // A signal that came back without an "online" event (a captive portal, a
  // server that was away) is found by trying now and then.
  setInterval(() => {
    if (document.visibilityState === 'visible' && navigator.onLine) flush();
  }, 20000);
}
