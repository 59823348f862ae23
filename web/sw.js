// The page's offline copy: every file of one version, precached under a name that carries the
// version (a hash of the files' contents), served from there with or without a network. A new
// version installs and takes over as soon as it is complete, so the next start runs it; a page
// already running asks for its files with its own version (?v=), and its version's copy is kept
// until the one after, so a running game never mixes the files of two versions.
// web/offline.py writes the version and the file list into the copy of this file in build/web.

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `quizdeck-${VERSION}`;

self.addEventListener('install', (event) => {
    // 'reload': straight from the server, never an older copy from the browser's HTTP cache.
    event.waitUntil(
        caches
            .open(CACHE)
            .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    // The copies are listed in the order they were made: this one and the one before it stay.
    event.waitUntil(
        caches
            .keys()
            .then((names) => {
                const ours = names.filter((n) => n.startsWith('quizdeck-') && n !== CACHE);
                return Promise.all(ours.slice(0, -1).map((n) => caches.delete(n)));
            })
            .then(() => self.clients.claim()),
    );
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin) return;
    event.respondWith(
        (async () => {
            // Every address of the page (?drive=1, ?seed=N, ...) is the one page, of this version;
            // a file asked for with ?v= comes from that version's copy while it is kept.
            const wanted = url.searchParams.get('v');
            const name = wanted && (await caches.has(`quizdeck-${wanted}`)) ? `quizdeck-${wanted}` : CACHE;
            const cache = await caches.open(name);
            const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
            return (await cache.match(key, { ignoreSearch: true })) ?? fetch(request);
        })(),
    );
});
