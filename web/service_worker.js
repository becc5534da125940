// The page's service worker: every file of the site is kept, so that a second visit and a
// reload without a network work fully. The list and the cache's name come from the build
// (finish_site.py): a new build brings a new list, which replaces the old cache on the next
// visit. Hand-written rather than generated: the site is a fixed set of files with their
// content hashes in their names, and precaching them needs nothing but these few lines.
'use strict';

// The checker's libraries give a worker's globals those of a page's worker, not a service
// worker's.
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
/** @type {string[]} */
const kFiles = /* FILES */[];
const kCache = 'odestep-/* VERSION */';

// A file with its content's hash in its name never changes: the copy the page has just loaded
// will do. The others are asked again.
const kHashed = /\.[0-9a-f]{10}\./;

worker.addEventListener('install', (event) => {
  const requests = kFiles.map((file) => new Request(
      file, {cache: kHashed.test(file) ? 'default' : 'no-cache'}));
  event.waitUntil(caches.open(kCache)
                      .then((cache) => cache.addAll(requests))
                      .then(() => worker.skipWaiting()));
});

worker.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter(
                          (name) => name.startsWith('odestep-') && name !== kCache)
                          .map((name) => caches.delete(name))))
                      .then(() => worker.clients.claim()));
});

// The site's own files from the cache (the page for any navigation), anything else as usual.
worker.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  const scope = new URL(worker.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ?
      url.pathname.slice(scope.pathname.length) : null;
  if (request.mode === 'navigate' && (path === '' || path === 'index.html')) path = 'index.html';
  if (path === null || !kFiles.includes(path)) return;
  event.respondWith(caches.open(kCache)
                        .then((cache) => cache.match(path))
                        .then((cached) => cached ?? fetch(request)));
});
