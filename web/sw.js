// The page's offline copy: every file of one version, precached under a name that carries the
// version (a hash of the files' contents), served from there with or without a network. A new
// version installs beside the old one and waits; the page asks it to take over when it starts
// next (index.html), so a running game never mixes the files of two versions.
// web/offline.py writes the version and the file list into the copy of this file in build/web.

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `quizdeck-${VERSION}`;

self.addEventListener('install', (event) => {
    // 'reload': straight from the server, never an older copy from the browser's HTTP cache.
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
    if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) => Promise.all(names.filter((n) => n.startsWith('quizdeck-') && n !== CACHE).map((n) => caches.delete(n))))
            .then(() => self.clients.claim()),
    );
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(
        (async () => {
            const cache = await caches.open(CACHE);
            // Every address of the page (?drive=1, ?seed=N, ...) is the one page.
            const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
            return (await cache.match(key, { ignoreSearch: true })) ?? fetch(request);
        })(),
    );
});
