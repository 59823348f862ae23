// The page as an installed app: Chromium finds it installable, it plays a stage without a network
// after one visit, a rebuilt version takes over at the next start, and a value committed right
// before the tab closes is there at the next visit.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openBrowser, PHONE } from './lib/chromium.mjs';
import { playOneStage } from './lib/game.mjs';
import { GamePage } from './lib/page.mjs';
import { quizTables } from './lib/quizzes.mjs';
import { serve } from './lib/serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const root = resolve(process.env.QD_WEB_ROOT ?? join(repo, 'build/web'));
const assets = existsSync(join(root, 'assets/Data/English_quizzes.csv')) ? join(root, 'assets') : join(repo, 'assets');

/** Waits until the page's offline copy is installed, active and in control of the page. */
async function offlineReady(tab) {
    await tab.within(
        tab.page.evaluate(() => navigator.serviceWorker.ready.then(() => true)),
        'the offline copy to be ready',
    );
    if (!(await tab.page.evaluate(() => !!navigator.serviceWorker.controller))) await tab.open();
    assert.ok(await tab.page.evaluate(() => !!navigator.serviceWorker.controller), 'the offline copy serves the page');
}

describe('the page as an installed app', { timeout: 300000 }, () => {
    let folder;
    let site;
    before(async () => {
        assert.ok(existsSync(join(root, 'index.html')), `no built page at ${root}: run scripts/web first`);
        // A copy of the build, so that the test can rebuild it.
        folder = mkdtempSync(join(tmpdir(), 'qd-web-'));
        cpSync(root, folder, { recursive: true });
        site = await serve(folder);
    });
    after(async () => {
        await site?.close();
        if (folder) rmSync(folder, { recursive: true, force: true });
    });

    test('installable, plays offline, and takes a rebuilt version at the next start', async (t) => {
        const browser = await openBrowser(PHONE);
        t.after(() => browser.close());
        const tab = new GamePage(await browser.context.newPage());
        await tab.open(`${site.url}index.html?drive=1&prefs=memory`);
        await offlineReady(tab);
        const first = await tab.page.evaluate(() => window.QuizDeck.version);
        assert.match(first, /^[0-9a-f]{16}$/, 'the page knows its version');

        const cdp = await browser.context.newCDPSession(tab.page);
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, [], 'Chromium finds the page installable');
        const manifest = await cdp.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, [], 'the manifest reads without errors');

        // Without a network, after one visit: the page loads and plays a stage.
        await browser.context.setOffline(true);
        await tab.open();
        const played = await playOneStage(tab.game, quizTables(assets));
        assert.equal(played.after.CURRENT_STAGE_INDEX, 1, 'a stage played offline');
        await browser.context.setOffline(false);

        // A rebuilt page: the running version stays until the next start, which takes the new one.
        appendFileSync(join(folder, 'quizdeck.js'), '\n// rebuilt\n');
        execFileSync('python3', [join(repo, 'web/offline.py'), folder], { stdio: 'ignore' });
        await tab.open();
        assert.equal(await tab.page.evaluate(() => window.QuizDeck.version), first, 'a running version is not swapped');
        // The load just made finds the new version in the background; once its copy is complete
        // it takes over, and the next start runs it.
        // (A copy is listed from the moment its install starts: done is when nothing installs.)
        const copies = () =>
            tab.page.evaluate(async () => {
                const registration = await navigator.serviceWorker.getRegistration();
                return registration.installing || registration.waiting ? [] : caches.keys();
            });
        let newer;
        for (let tries = 0; !(newer = (await copies()).find((n) => n !== `quizdeck-${first}`)); ++tries) {
            assert.ok(tries < 300, 'the rebuilt version was found and copied within a minute');
            await tab.page.waitForTimeout(200);
        }
        await tab.open();
        const second = await tab.page.evaluate(() => window.QuizDeck.version);
        assert.equal(`quizdeck-${second}`, newer, 'the next start runs the rebuilt version');
        const asked = await tab.page.evaluate(() =>
            performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /quizdeck\.(wasm|data)/.test(n)),
        );
        assert.ok(asked.length >= 2 && asked.every((n) => n.endsWith(`?v=${second}`)), `files of its own version: ${asked}`);
        const names = await tab.page.evaluate(() => caches.keys());
        assert.ok(names.includes(`quizdeck-${second}`) && names.length <= 2, `this copy and at most the one before: ${names}`);
        assert.deepEqual(tab.problems.filter((p) => !p.includes('ERR_INTERNET_DISCONNECTED')), []);
    });

    test('a value committed just before the tab closes is there at the next visit', async (t) => {
        const browser = await openBrowser();
        t.after(() => browser.close());
        const page = await browser.context.newPage();
        const tab = new GamePage(page);
        await tab.open(`${site.url}index.html?drive=1&offline=no`);
        await tab.game.step(1);
        // The copy to the browser's store never lands: the tab is gone before it would.
        await page.evaluate(() => {
            window.Module.FS.syncfs = () => {};
        });
        const set = await tab.game.must({ cmd: 'setpref', key: 'QuizCash', int: 4321 });
        assert.equal(set.saved, true);
        await page.close();

        const again = new GamePage(await browser.context.newPage());
        await again.open(`${site.url}index.html?drive=1&offline=no`);
        await again.game.step(1);
        assert.equal((await again.game.prefs()).QuizCash, 4321, 'the journal brought the value back');
        const lines = (await again.game.must({ cmd: 'log' })).lines.map((l) => l.text);
        assert.ok(lines.some((l) => /values the last visit had not yet stored are back/.test(l)), lines.join('\n'));
        await again.saved();
        assert.equal(
            await again.page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('quizdeck.journal')).length),
            0,
            'a copy that landed clears the journal',
        );
    });
});
