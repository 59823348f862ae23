// The built page opened in a browser tab: waits for its first drawn frame, speaks to its driver,
// and keeps what went wrong inside the page (uncaught errors, failed loads) for the checks.

import { Game } from './game.mjs';

export const LOAD_TIMEOUT_MS = 60000;

export class GamePage {
    constructor(page) {
        this.page = page;
        this.problems = [];
        this.console = [];
        // An uncaught error ends the wait for anything the page was to give, rather than the time-out.
        this.broken = new Promise((_, reject) => (this.breaks = reject));
        this.broken.catch(() => {});
        page.on('pageerror', (error) => {
            this.problems.push(`uncaught in the page: ${error.message}`);
            this.breaks(new Error(`${this.problems.at(-1)}\n${this.tail()}`));
        });
        page.on('requestfailed', (request) =>
            this.problems.push(`load failed: ${request.url()}: ${request.failure()?.errorText}`),
        );
        page.on('response', (response) => {
            if (response.status() >= 400) this.problems.push(`load failed: ${response.url()}: ${response.status()}`);
        });
        page.on('console', (message) => {
            this.console.push(`${message.type()}: ${message.text()}`);
            if (this.console.length > 200) this.console.shift();
        });
        // A command answers at once; one that hangs fails the test rather than stalling it.
        this.game = new Game((line) =>
            this.within(this.page.evaluate((l) => window.QuizDeck.drive(l), line), `the answer to ${line}`, 20000),
        );
    }

    /** Opens `url` (or reloads when none is given) and waits for QuizDeck.ready: { firstFrameMs }. */
    async open(url) {
        if (url) await this.page.goto(url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        else await this.page.reload({ waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        await this.page.waitForFunction(() => window.QuizDeck?.ready instanceof Promise, null, {
            timeout: LOAD_TIMEOUT_MS,
        });
        return this.within(this.page.evaluate(() => window.QuizDeck.ready), 'QuizDeck.ready');
    }

    /** Resolves when the page says its committed writes reached the persistent store. */
    saved() {
        return this.within(
            this.page.evaluate(() => window.QuizDeck.saved().then(() => true)),
            'QuizDeck.saved()',
        );
    }

    /** A PNG of the canvas alone, and of the whole page when `file` is given it is written there. */
    async canvasShot(file) {
        if (file) await this.page.screenshot({ path: file });
        return this.page.locator('canvas').first().screenshot();
    }

    /** What the page said lately, for a failure's message. */
    tail(lines = 20) {
        return this.console.slice(-lines).join('\n');
    }

    async within(promise, what, ms = LOAD_TIMEOUT_MS) {
        let timer;
        const late = new Promise((_, reject) => {
            timer = setTimeout(() => reject(new Error(`${what} did not come within ${ms} ms\n${this.tail()}`)), ms);
        });
        try {
            return await Promise.race([promise, late, this.broken]);
        } finally {
            clearTimeout(timer);
        }
    }
}
