// The page played as a screen reader's user plays it: by its accessibility tree alone, finding
// buttons by their role and name and reading the question from the tree, never looking at the
// canvas or asking the game's driver. Also: the copy stays out of sight and out of a pointer's
// way, it changes only when the screen does, and a browser that asks for less motion starts the
// game with its decorative effects off.
// QD_WEB_ROOT: the built page's folder (default build/web of this clone).

import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openBrowser } from './lib/chromium.mjs';
import { GamePage } from './lib/page.mjs';
import { quizTables } from './lib/quizzes.mjs';
import { serve } from './lib/serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const root = resolve(process.env.QD_WEB_ROOT ?? join(repo, 'build/web'));
const assets = existsSync(join(root, 'assets/Data/English_quizzes.csv')) ? join(root, 'assets') : join(repo, 'assets');

// Real time runs in these pages: the menu's entrance, a banner and a card's turn take seconds.
const WAIT_MS = 30000;

/** The paragraphs of the accessibility tree under `region`, in order. */
async function paragraphs(region) {
    const snapshot = await region.ariaSnapshot();
    return snapshot
        .split('\n')
        .map((line) => line.match(/^\s*- paragraph: (.*)$/))
        .filter(Boolean)
        .map((m) => m[1].replace(/^"(.*)"$/, '$1'));
}

/** Waits until one paragraph of the tree reads `text`. */
async function untilParagraph(region, text) {
    const deadline = Date.now() + WAIT_MS;
    let seen = [];
    while (Date.now() < deadline) {
        seen = await paragraphs(region);
        if (seen.includes(text)) return;
        await new Promise((r) => setTimeout(r, 200));
    }
    throw new Error(`no paragraph "${text}" came; the tree reads ${JSON.stringify(seen)}`);
}

/** Presses the button named `name` as a reader does: focus on it, then Enter. */
async function press(page, name) {
    const button = page.getByRole('region', { name: 'QuizDeck' }).getByRole('button', { name, exact: true });
    await button.waitFor({ state: 'attached', timeout: WAIT_MS });
    const deadline = Date.now() + WAIT_MS;
    while ((await button.getAttribute('aria-disabled')) === 'true') {
        if (Date.now() > deadline) throw new Error(`"${name}" stayed disabled`);
        await new Promise((r) => setTimeout(r, 100));
    }
    await button.press('Enter');
}

async function untilAnnounced(page, pattern) {
    const status = page.getByRole('status');
    const deadline = Date.now() + WAIT_MS;
    let said = '';
    while (Date.now() < deadline) {
        said = (await status.textContent()) ?? '';
        if (pattern.test(said)) return said;
        await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`the live region never said ${pattern}; it last said "${said}"`);
}

describe('the page by its accessibility tree', { timeout: 240000 }, () => {
    let site;
    before(async () => {
        assert.ok(existsSync(join(root, 'index.html')), `no built page at ${root}: run scripts/web first`);
        site = await serve(root);
    });
    after(async () => site?.close());

    test('a stage is played from the tree alone, and the verdict is announced', async (t) => {
        const browser = await openBrowser();
        t.after(() => browser.close());
        const tab = new GamePage(await browser.context.newPage());
        const { page } = tab;
        await tab.open(`${site.url}index.html?prefs=memory&seed=7`);
        const region = page.getByRole('region', { name: 'QuizDeck' });
        await region.getByRole('button', { name: 'Play', exact: true }).waitFor({ state: 'attached', timeout: WAIT_MS });
        await page.waitForFunction(
            () => document.querySelector('#screen-reader button[aria-label="Play"]')?.getAttribute('aria-disabled') === 'false',
            null,
            { timeout: WAIT_MS },
        );
        await page.waitForTimeout(1500); // the menu's entrance ends

        // Out of sight and out of a pointer's way: a press at its place lands on the canvas.
        const placement = await page.evaluate(() => {
            const copy = document.getElementById('screen-reader');
            const box = copy.getBoundingClientRect();
            const button = copy.querySelector('button').getBoundingClientRect();
            const hit = document.elementFromPoint(Math.max(0, button.x), Math.max(0, button.y));
            return { w: box.width, h: box.height, pointer: getComputedStyle(copy).pointerEvents, hit: hit?.tagName };
        });
        assert.ok(placement.w <= 1 && placement.h <= 1, `the copy is seen: ${JSON.stringify(placement)}`);
        assert.equal(placement.pointer, 'none');
        assert.equal(placement.hit, 'CANVAS');

        // The idle menu: the copy is not rebuilt frame by frame.
        const changes = await page.evaluate(
            () =>
                new Promise((done) => {
                    let count = 0;
                    const watch = new MutationObserver((records) => (count += records.length));
                    watch.observe(document.getElementById('screen-reader'), {
                        subtree: true,
                        childList: true,
                        characterData: true,
                        attributes: true,
                    });
                    setTimeout(() => {
                        watch.disconnect();
                        done(count);
                    }, 2000);
                }),
        );
        assert.ok(changes < 10, `the copy of an idle menu changed ${changes} times in 2 s`);

        const quiz = quizTables(assets).forLanguage(0)[0];
        await press(page, 'Play');
        await untilParagraph(region, quiz.question);
        if (quiz.type === 1) {
            await press(page, quiz.answer === 1 ? 'True' : 'False');
        } else {
            // The choices follow the question in reading order.
            const names = await region.getByRole('button').evaluateAll((bs) => bs.map((b) => b.getAttribute('aria-label')));
            const choices = names.filter((n) => n !== 'Pause');
            await press(page, choices[quiz.answer - 1]);
        }
        const said = await untilAnnounced(page, /^Right!/);
        t.diagnostic(`announced: ${said}`);
        await press(page, 'Next');
        const next = quizTables(assets).forLanguage(0)[1];
        await untilParagraph(region, next.question);
        assert.deepEqual(tab.problems, [], 'nothing failed to load and nothing threw');
    });

    test('a browser asking for less motion starts the decorative effects off', async (t) => {
        const browser = await openBrowser();
        t.after(() => browser.close());
        const tab = new GamePage(await browser.context.newPage());
        await tab.page.emulateMedia({ reducedMotion: 'reduce' });
        await tab.open(`${site.url}index.html?drive=1&prefs=memory`);
        const prefs = await tab.game.must({ cmd: 'prefs' });
        assert.equal(prefs.prefs.Graphics, 0, `prefs: ${JSON.stringify(prefs)}`);

        const plain = new GamePage(await browser.context.newPage());
        await plain.page.emulateMedia({ reducedMotion: 'no-preference' });
        await plain.open(`${site.url}index.html?drive=1&prefs=memory`);
        const untouched = await plain.game.must({ cmd: 'prefs' });
        assert.equal(untouched.prefs.Graphics, undefined, 'no choice is made for the player');
    });
});
