// A static file server for a built page, on 127.0.0.1 at a free port. Nothing is cached, so a
// reload fetches the page afresh as a returning player's browser may.

import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.json': 'application/json',
    '.css': 'text/css',
    '.png': 'image/png',
    '.csv': 'text/csv; charset=utf-8',
    '.ttf': 'font/ttf',
    '.wav': 'audio/wav',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
};

/** Serves `folder`; resolves to { url, close() } once it listens. `isolated` sends the headers
 *  that make the page cross-origin isolated, where the browser's clock is fine enough to time a
 *  frame (5 µs instead of 100 µs). */
export function serve(folder, { isolated = false } = {}) {
    const root = resolve(folder);
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
        let size = -1;
        try {
            if (file === root || file.startsWith(root.endsWith(sep) ? root : root + sep)) {
                const stat = statSync(file);
                if (stat.isFile()) size = stat.size;
            }
        } catch {
            size = -1;
        }
        if (size < 0 || (request.method !== 'GET' && request.method !== 'HEAD')) {
            response.writeHead(404, { 'content-type': 'text/plain' }).end(`not found: ${path}\n`);
            return;
        }
        response.writeHead(200, {
            'content-type': TYPES[extname(file)] ?? 'application/octet-stream',
            'content-length': size,
            'cache-control': 'no-store',
            ...(isolated
                ? { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' }
                : {}),
        });
        if (request.method === 'HEAD') response.end();
        else createReadStream(file).pipe(response);
    });
    return new Promise((resolve, reject) => {
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            resolve({
                url: `http://127.0.0.1:${port}/`,
                close: () => new Promise((done) => server.close(done)),
                server,
            });
        });
    });
}
