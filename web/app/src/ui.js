// Pieces every screen uses: the htm binding, the live region, links, and
// the loading / error views.

import { html, useEffect, useRef, useState } from '../vendor/htm/standalone.module.js';
import { t } from './catalogue.js';

export { html };

// One polite live region for the whole app (in index.html's body, made by
// the app shell): what is said there is read out once.
let liveTimer = 0;
export function announce(text) {
  const region = document.getElementById('announcer');
  if (!region) return;
  clearTimeout(liveTimer);
  region.textContent = '';
  // A short pause makes screen readers read a repeated text again.
  liveTimer = setTimeout(() => {
    region.textContent = text;
  }, 60);
}

let navigateFn = () => {};
export function setNavigator(fn) {
  navigateFn = fn;
}
export function navigate(to, { replace = false } = {}) {
  navigateFn(to, replace);
}

// The page's main heading; focused on every new page so that screen readers
// say where the climber is.
export function PageTitle({ children }) {
  return html`<h1 id="page-title" tabindex="-1">${children}</h1>`;
}

export function Loading() {
  return html`<p class="muted" role="status">${t.loading}</p>`;
}

// A failed load: its reason, and the way on (sign in again when the
// session ended, else try again).
export function ErrorView({ error, onRetry }) {
  const signIn = error && error.status === 401;
  const here = window.location.pathname + window.location.search;
  return html`<div class="notice notice-error" role="alert">
    <p>${error?.message || t.serverError}</p>
    ${signIn
      ? html`<a class="button primary" href=${`/signin?next=${encodeURIComponent(here)}`}>${t.signIn}</a>`
      : onRetry && html`<button type="button" class="button" onClick=${onRetry}>${t.retry}</button>`}
  </div>`;
}

// Loads with `load()` whenever `deps` change; `reload` runs it again.
export function useLoad(load, deps) {
  const [state, setState] = useState({ loading: true, data: null, error: null });
  const serial = useRef(0);
  const run = async (quiet) => {
    const mine = ++serial.current;
    if (!quiet) setState((s) => ({ ...s, loading: true, error: null }));
    try {
      const data = await load();
      if (mine === serial.current) setState({ loading: false, data, error: null });
    } catch (error) {
      if (mine === serial.current) setState((s) => ({ loading: false, data: quiet ? s.data : null, error }));
    }
  };
  useEffect(() => {
    run(false);
    return () => {
      serial.current++;
    };
  }, deps);
  return { ...state, reload: () => run(false), refresh: () => run(true), setData: (fn) => setState((s) => ({ ...s, data: fn(s.data) })) };
}
