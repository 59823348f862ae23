// The web build played in headless Chromium: a stage through the page's driver, its progress
// kept across a reload, and the page running on its own frames without the driver.
// QD_WEB_ROOT: the built page's folder (default build/web of this clone); QD_WEB_SHOTS: where
// the screenshots go (default build/web-test of this clone; their paths are printed).

import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openBrowser } from './lib/chromium.mjs';
import { playOneStage } from './lib/game.mjs';
import { GamePage } from './lib/page.mjs';
import { pictureContent } from './lib/png.mjs';
import { quizTables } from './lib/quizzes.mjs';
import { serve } from './lib/serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const root = resolve(process.env.QD_WEB_ROOT ?? join(repo, 'build/web'));
const shots = resolve(process.env.QD_WEB_SHOTS ?? join(repo, 'build/web-test'));
mkdirSync(shots, { recursive: true });
// The tables the page was built with; the clone's own where the build packs its assets away.
const assets = existsSync(join(root, 'assets/Data/English_quizzes.csv')) ? join(root, 'assets') : join(repo, 'assets');

/** Fails unless the canvas picture holds a drawn screen rather than one flat colour. */
function assertDrawn(png, what) {
    const content = pictureContent(png);
    assert.ok(
        content.colours >= 8 && content.commonestShare < 0.97,
        `${what} looks blank: ${JSON.stringify(content)}`,
    );
    return content;
}

describe('the web build in headless Chromium', { timeout: 240000 }, () => {
    let site;
    before(async () => {
        assert.ok(existsSync(join(root, 'index.html')), `no built page at ${root}: run scripts/web first`);
        site = await serve(root);
    });
    after(async () => site?.close());

    test('a stage played through the page driver is kept across a reload', async (t) => {
        const browser = await openBrowser();
        t.after(() => browser.close());
        const tab = new GamePage(await browser.context.newPage());
        const { game } = tab;

        const ready = await tab.open(`${site.url}index.html?drive=1`);
        assert.ok(Number.isFinite(ready?.firstFrameMs) && ready.firstFrameMs > 0, `ready gave ${JSON.stringify(ready)}`);
        t.diagnostic(`first frame ${Math.round(ready.firstFrameMs)} ms after navigation`);

        // Lines the protocol refuses come back as answers with a reason, and the game goes on.
        for (const line of ['not json', '{"cmd":"fly"}', '{"cmd":"get","path":"/Nowhere"}']) {
            const answer = JSON.parse(await game.drive(line));
            assert.equal(answer.ok, false, `${line} -> ${JSON.stringify(answer)}`);
            assert.equal(typeof answer.error, 'string', `${line} -> ${JSON.stringify(answer)}`);
        }

        await game.step(1);
        const menu = await tab.canvasShot();
        const tables = quizTables(assets);
        const played = await playOneStage(game, tables);
        assert.equal(played.stage, 0, 'a fresh browser profile starts at the first stage');
        assert.equal(played.question, played.quiz.question, 'the card asks the stage the table holds');
        assert.equal(played.after.CURRENT_STAGE_INDEX, 1, 'the right answer advanced the saved stage');
        assert.equal(played.after.CURRENT_HEART_AMOUNT, (played.before.CURRENT_HEART_AMOUNT ?? 3) - 1, 'play spent one heart');
        const errors = (await game.must({ cmd: 'log' })).lines.filter(
            (l) => l.level === 'error' && l.text !== 'Answer is Correct',
        );
        assert.deepEqual(errors, [], 'the game logged no error while it played');

        await game.step(30); // into the stage-clear banner
        const shot = join(shots, 'web-stage-cleared.png');
        const cleared = await tab.canvasShot(shot);
        const content = assertDrawn(cleared, 'the stage screen');
        assert.ok(!cleared.equals(menu), 'the canvas shows the frame the driver stepped to, not the menu');
        t.diagnostic(`screenshot ${shot}: ${content.colours} colours`);

        await tab.saved();
        await tab.open();
        await game.step(1);
        const kept = await game.prefs();
        assert.equal(kept.CURRENT_STAGE_INDEX, 1, `the progress survived the reload: ${JSON.stringify(kept)}`);
        assert.equal(kept.CURRENT_HEART_AMOUNT, played.after.CURRENT_HEART_AMOUNT, 'and so did the hearts');
        assert.deepEqual(tab.problems, []);
    });

    test('without the driver the page draws the menu and runs its entrance on its own frames', async (t) => {
        const browser = await openBrowser();
        t.after(() => browser.close());
        const tab = new GamePage(await browser.context.newPage());
        await tab.open(`${site.url}index.html`);
        const first = await tab.canvasShot();
        assertDrawn(first, 'the menu');
        // The entrance runs for seconds; a second later the canvas has moved on.
        await tab.page.waitForTimeout(1000);
        const later = await tab.canvasShot(join(shots, 'web-menu.png'));
        assertDrawn(later, 'the menu a second later');
        assert.ok(!first.equals(later), 'the canvas still showed its first frame a second later');
        assert.deepEqual(tab.problems, []);
        // The game's plain lines are info, not errors, and no codec nobody uses is warned about.
        // (Chromium's own note on SDL's audio node is not the game's to silence.)
        const loud = tab.console.filter(
            (line) => /^(error|warning): /.test(line) && !/ScriptProcessorNode is deprecated/.test(line),
        );
        assert.deepEqual(loud, [], 'the console is quiet while the page plays');
        assert.ok(tab.console.some((line) => line.startsWith('info: ')), 'the game\'s plain lines come as info');
    });
});
