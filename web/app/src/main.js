// The app shell: the header, the router over the addresses the server
// serves the shell at, the session, and the outbox's start.

import { render, useEffect, useState } from '../vendor/htm/standalone.module.js';
import { AccountForm } from './account.js';
import { api } from './api.js';
import { Card } from './card.js';
import { t } from './catalogue.js';
import { CheckIn } from './checkin.js';
import { EventList, EventPage } from './events.js';
import * as outbox from './outbox.js';
import { Standings } from './standings.js';
import { html, announce, ErrorView, Loading, PageTitle, setNavigator } from './ui.js';

const CLIMBER_KEY = 'topout-climber';

// The climber last seen signed in, for a start without a signal.
function rememberedClimber() {
  try {
    const c = JSON.parse(localStorage.getItem(CLIMBER_KEY) || 'null');
    return c && typeof c.id === 'number' ? c : null;
  } catch {
    return null;
  }
}
function remember(climber) {
  try {
    if (climber) localStorage.setItem(CLIMBER_KEY, JSON.stringify({ id: climber.id, name: climber.name }));
    else localStorage.removeItem(CLIMBER_KEY);
  } catch {
    // Private mode: nothing kept.
  }
}

function route(path) {
  let m;
  if (path === '/' || path === '') return { page: 'events' };
  if (path === '/signin') return { page: 'signin' };
  if (path === '/signup') return { page: 'signup' };
  if ((m = /^\/events\/(\d+)\/?$/.exec(path))) return { page: 'event', eventId: m[1] };
  if ((m = /^\/events\/(\d+)\/(card|standings|checkin)\/?$/.exec(path))) return { page: m[2], eventId: m[1] };
  if ((m = /^\/live\/(\d+)\/?$/.exec(path))) return { page: 'live', eventId: m[1], public: true };
  if (path === '/judge' || path === '/judge/') return { page: 'judge', public: true };
  return { page: 'missing' };
}

// The pages of the audience and of the judges load their own module when
// they are opened: the climbers' shell does not carry them.
const lazyPages = {
  live: () => import('./live.js').then((m) => m.LivePage),
  judge: () => import('./judge.js').then((m) => m.JudgePage),
};

function LazyPage({ page, ...props }) {
  const [loaded, setLoaded] = useState({ page: null, Page: null, error: null });
  const load = () => {
    setLoaded({ page, Page: null, error: null });
    lazyPages[page]().then(
      (Page) => setLoaded({ page, Page, error: null }),
      () => setLoaded({ page, Page: null, error: { message: t.offline } }),
    );
  };
  useEffect(load, [page]);
  if (loaded.error) return html`<${PageTitle}>${t.appName}<//><${ErrorView} error=${loaded.error} onRetry=${load} />`;
  if (loaded.page !== page || !loaded.Page) return html`<${Loading} />`;
  const Page = loaded.Page;
  return html`<${Page} ...${props} />`;
}

function Header({ session, onSignOut, bare }) {
  const c = session.climber;
  // The live results and the judge's page are nobody's account.
  if (bare) return html`<header class="top"><a href="/" class="brand">${t.appName}</a></header>`;
  return html`<header class="top">
    <a href="/" class="brand">${t.appName}</a>
    <nav aria-label=${t.mainNav}>
      <ul class="top-links">
        ${c
          ? html`<li class="who"><span class="visually-hidden">${t.signedInAs(c.name)}</span><span aria-hidden="true">${c.name}</span></li>
              <li><button type="button" class="linkish" onClick=${onSignOut}>${t.signOut}</button></li>`
          : html`<li><a href="/signin">${t.signIn}</a></li>
              <li><a href="/signup">${t.signUp}</a></li>`}
      </ul>
    </nav>
  </header>`;
}

function App() {
  const [location, setLocation] = useState({ path: window.location.pathname, search: window.location.search });
  const [climber, setClimber] = useState(rememberedClimber);

  const session = {
    climber,
    signedIn(c) {
      remember(c);
      setClimber(c);
      outbox.setClimber(c.id);
    },
  };

  useEffect(() => {
    outbox.startOutbox();
    const known = rememberedClimber();
    if (known) outbox.setClimber(known.id);
    api('me')
      .then((reply) => session.signedIn(reply.climber))
      .catch((e) => {
        // Without a signal the climber stays as last seen; the server's 401 ends it.
        if (e.status === 401) {
          remember(null);
          setClimber(null);
          outbox.setClimber(null);
        }
      });
  }, []);

  useEffect(() => {
    const go = (to, replace) => {
      const url = new URL(to, window.location.href);
      if (replace) history.replaceState(null, '', url.pathname + url.search);
      else history.pushState(null, '', url.pathname + url.search);
      setLocation({ path: url.pathname, search: url.search });
      window.scrollTo(0, 0);
    };
    setNavigator(go);
    const onPop = () => setLocation({ path: window.location.pathname, search: window.location.search });
    // Links inside the app change the page without loading it again.
    const onClick = (e) => {
      if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
      const a = e.target.closest && e.target.closest('a[href]');
      if (!a || a.target || a.hasAttribute('download')) return;
      const url = new URL(a.href, window.location.href);
      if (url.origin !== window.location.origin || url.pathname.startsWith('/api/') || url.pathname.startsWith('/static/'))
        return;
      e.preventDefault();
      go(url.pathname + url.search, false);
    };
    window.addEventListener('popstate', onPop);
    document.addEventListener('click', onClick);
    return () => {
      window.removeEventListener('popstate', onPop);
      document.removeEventListener('click', onClick);
    };
  }, []);

  // A new page: its heading takes the focus (and the screen reader's voice).
  const first = useState({ done: false })[0];
  useEffect(() => {
    if (!first.done) {
      first.done = true;
      return;
    }
    const h = document.getElementById('page-title');
    if (h) h.focus();
  }, [location.path]);

  const signOut = async () => {
    try {
      await api('signout', { method: 'POST', body: {} });
    } catch (e) {
      if (e.status !== 401) {
        announce(e.message);
        return;
      }
    }
    remember(null);
    setClimber(null);
    outbox.setClimber(null);
    announce(t.signedOut);
    history.pushState(null, '', '/');
    setLocation({ path: '/', search: '' });
  };

  const r = route(location.path);
  const next = new URLSearchParams(location.search).get('next');
  let page;
  switch (r.page) {
    case 'events':
      page = html`<${EventList} />`;
      break;
    case 'signin':
    case 'signup':
      page = html`<${AccountForm} key=${r.page} mode=${r.page} session=${session} next=${next} />`;
      break;
    case 'event':
      page = html`<${EventPage} key=${r.eventId} eventId=${r.eventId} session=${session} />`;
      break;
    case 'card':
      page = html`<${Card} key=${r.eventId} eventId=${r.eventId} session=${session} />`;
      break;
    case 'checkin':
      page = html`<${CheckIn} key=${r.eventId} eventId=${r.eventId} session=${session} />`;
      break;
    case 'standings':
      page = html`<${Standings} key=${r.eventId} eventId=${r.eventId} session=${session} />`;
      break;
    case 'live':
      page = html`<${LazyPage} key=${r.eventId} page="live" eventId=${r.eventId} search=${location.search} />`;
      break;
    case 'judge':
      page = html`<${LazyPage} page="judge" />`;
      break;
    default:
      page = html`<${PageTitle}>${t.notFound}<//><p><a href="/">${t.backToEvents}</a></p>`;
  }
  return html`<a class="skip" href="#main">${t.skipToContent}</a>
    <${Header} session=${session} onSignOut=${signOut} bare=${!!r.public} />
    <main id="main" tabindex="-1">${page}</main>`;
}

render(html`<${App} />`, document.getElementById('app'));

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('/sw.js', { scope: '/' }).catch(() => {});
}
