// The climbers' app's service worker: keeps the app shell of this version
// for the next start (with or without a signal). The server fills in the
// version and the list of the shell's static addresses below (their
// placeholders appear nowhere else in this file). Nothing under /api/ is
// ever kept here.

const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = `topout-shell-${VERSION}`;
const SHELL = '/';

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll([...new Set([SHELL, ...FILES])]))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith('topout-shell-') && n !== CACHE).map((n) => caches.delete(n))),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || url.pathname.startsWith('/api/')) return;

  if (url.pathname.startsWith('/static/')) {
    // Versioned addresses never change: the cache first.
    event.respondWith(
      caches.match(request).then(
        (hit) =>
          hit ||
          fetch(request).then((reply) => {
            if (reply.ok && url.pathname.startsWith(`/static/${VERSION}/`)) {
              const copy = reply.clone();
              caches.open(CACHE).then((cache) => cache.put(request, copy));
            }
            return reply;
          }),
      ),
    );
    return;
  }

  if (request.mode === 'navigate') {
    // The network first, so a new version shows; the kept shell without a signal.
    event.respondWith(
      fetch(request).catch(() => caches.open(CACHE).then((cache) => cache.match(SHELL))),
    );
  }
});
