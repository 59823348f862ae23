// Debian's Chromium driven headless through playwright-core; the browser is the installed one,
// never a download.

import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

/** The Chromium to run: $QD_CHROMIUM, else Debian's binary, else `chromium` on PATH. */
export function chromiumPath() {
    if (process.env.QD_CHROMIUM) return process.env.QD_CHROMIUM;
    // Debian's /usr/bin/chromium is a shell wrapper that adds its own flags; the binary itself
    // takes exactly ours.
    if (existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
        const candidate = join(dir, 'chromium');
        if (dir && existsSync(candidate)) return candidate;
    }
    throw new Error('no Chromium found: install Debian\'s "chromium" or set QD_CHROMIUM');
}

export const CHROMIUM_FLAGS = [
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // WebGL without a GPU: SwiftShader through ANGLE.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
];

/** A phone as the page sees it: a 390 x 844 screen at three device pixels to the CSS pixel,
 *  touch events, a mobile viewport. */
export const PHONE = { width: 390, height: 844, scale: 3, phone: true };

/** A headless browser on a fresh profile folder of its own, removed again by close(). The
 *  window is the game's own default size unless given; `phone` emulates a phone's touch screen
 *  and mobile viewport at device pixel ratio `scale`. */
export async function openBrowser({ width = 540, height = 960, scale = 1, phone = false } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'qd-chromium-'));
    // playwright passes --headless and --user-data-dir itself. Chromium's sandbox cannot start as
    // root, so only then does it go: chromiumSandbox false makes playwright pass --no-sandbox.
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: chromiumPath(),
        headless: true,
        chromiumSandbox: process.getuid?.() !== 0,
        args: CHROMIUM_FLAGS,
        viewport: { width, height },
        deviceScaleFactor: scale,
        isMobile: phone,
        hasTouch: phone,
    });
    return {
        context,
        close: async () => {
            await context.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}
