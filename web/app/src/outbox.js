// The outbox: every choice on a scorecard (the climber's own, or a judge's
// line for a climber) is written to IndexedDB before it is sent, with an id
// of its own that the server takes as the same entry when it comes again.
// Nothing is lost when the signal is: what did not reach the server is sent
// again when the phone is back online, when the page is shown again and at
// the next start.
//
// One record per owner (the signed-in climber, or the judge's code) and
// line: a newer choice for a line replaces an older unsent one (the last
// choice wins), and the sends for one line go one at a time, in the order
// they were made.

import { createStore, get, entries, promisifyRequest } from '../vendor/idb-keyval/index.js';
import { api, ApiError, isRefusal } from './api.js';

// An outbox in its own IndexedDB database:
// - `lineOf(entry)`: the text naming the entry's line within its owner's;
// - `post(entry)`: sends one entry, resolving to the server's reply;
// - `ownerOf(entry)`: whose entry it is (by default its `owner`).
// Only the current owner's records are sent.
export function createOutbox({ database, lineOf, post, ownerOf = (e) => e.owner }) {
  const store = createStore(database, 'entries');
  const listeners = new Set();
  const chains = new Map(); // record key -> the send in progress for that line
  let owner = null;

  const keyOf = (e) => `${ownerOf(e)}/${lineOf(e)}`;

  function emit(event) {
    for (const fn of listeners) fn(event);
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
    if (!entry || ownerOf(entry) !== owner) return;
    try {
      const reply = await post(entry);
      await removeIfSame(key, entry.entryId);
      emit({ type: 'saved', entry, reply });
    } catch (e) {
      if (e instanceof ApiError && isRefusal(e.status, e.message)) {
        await removeIfSame(key, entry.entryId);
        emit({ type: 'refused', entry, msg: e.message });
      } else {
        emit({
          type: 'waiting',
          entry,
          signIn: e instanceof ApiError && e.status === 401,
          msg: e instanceof ApiError ? e.message : '',
        });
      }
    }
  }

  // Sends every unsent record of the current owner.
  async function flush() {
    if (owner === null) return;
    let all;
    try {
      all = await entries(store);
    } catch {
      return;
    }
    await Promise.all(all.filter(([, v]) => v && ownerOf(v) === owner).map(([k]) => send(k)));
  }

  return {
    // fn({type: 'queued' | 'saved' | 'refused' | 'waiting', entry, reply?, msg?, signIn?})
    subscribe(fn) {
      listeners.add(fn);
      return () => listeners.delete(fn);
    },
    // Whose records are sent (null: nobody's).
    setOwner(id) {
      owner = id ?? null;
      if (owner !== null) flush();
    },
    get owner() {
      return owner;
    },
    // Unsent records of the current owner that `filter` keeps.
    async pending(filter = () => true) {
      if (owner === null) return [];
      const all = await entries(store);
      return all.map(([, v]) => v).filter((v) => v && ownerOf(v) === owner && filter(v));
    },
    // Stores the choice (`fields` as `post` and `lineOf` read them), then sends it.
    async record(fields) {
      if (owner === null) throw new Error('no owner');
      const entry = { ...fields, entryId: crypto.randomUUID(), owner, madeAt: Date.now() };
      await store('readwrite', (s) => {
        s.put(entry, keyOf(entry));
        return promisifyRequest(s.transaction);
      });
      emit({ type: 'queued', entry });
      send(keyOf(entry));
      return entry;
    },
    flush,
  };
}

// The climbers' outbox: the signed-in climber's own lines, sent with the
// session's cookie. Its records (in 'topout-outbox', as the app has always
// kept them, so that a phone updated with choices unsent sends them still)
// name their owner `climberId`.
const climbers = createOutbox({
  database: 'topout-outbox',
  ownerOf: (e) => e.climberId,
  lineOf: (e) => `${e.eventId}/${e.routeId}`,
  post: (e) =>
    api(`events/${encodeURIComponent(e.eventId)}/log`, {
      method: 'POST',
      body: { entryId: e.entryId, routeId: e.routeId, status: e.status },
    }),
});

export const subscribe = (fn) => climbers.subscribe(fn);
export const setClimber = (id) => climbers.setOwner(id);
export const flush = () => climbers.flush();

// Unsent records of the signed-in climber for one event.
export async function pending(eventId) {
  return climbers.pending((v) => String(v.eventId) === String(eventId));
}

export async function record(eventId, routeId, status) {
  if (climbers.owner === null) throw new Error('not signed in');
  return climbers.record({ climberId: climbers.owner, eventId: String(eventId), routeId, status });
}

// Every outbox started, for the occasions the phone may have a signal back.
const started = new Set();
export function startOutbox(box = climbers) {
  if (started.has(box)) return;
  started.add(box);
  window.addEventListener('online', () => box.flush());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') box.flush();
  });
  window.addEventListener('pageshow', () => box.flush());
  // A signal that came back without an "online" event (a captive portal, a
  // server that was away) is found by trying now and then.
  setInterval(() => {
    if (document.visibilityState === 'visible' && navigator.onLine) box.flush();
  }, 20000);
}
