// The page as a phone plays it: a phone-sized touch screen in headless Chromium, every press a
// finger's (touch events), the back gesture as the browser's history step, a name typed through
// an input method's composition, in both languages. The driver only moves time and reads what the
// game shows (?drive=1&input=page): it presses nothing.

import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openBrowser, PHONE } from './lib/chromium.mjs';
import { GamePage } from './lib/page.mjs';
import { quizTables } from './lib/quizzes.mjs';
import { serve } from './lib/serve.mjs';
import { Fingers } from './lib/touch.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const root = resolve(process.env.QD_WEB_ROOT ?? join(repo, 'build/web'));
const shots = resolve(process.env.QD_WEB_SHOTS ?? join(repo, 'build/web-test'));
mkdirSync(shots, { recursive: true });
const assets = existsSync(join(root, 'assets/Data/English_quizzes.csv')) ? join(root, 'assets') : join(repo, 'assets');

/** The one shown object bound to `binding` (below `under`), found as the player finds a button
 *  by what it does. */
async function button(game, binding, options = {}) {
    const [path] = await game.boundButtons(binding, options);
    return path;
}

/** Plays the stage the menu offers by touch: Play, the right answer, Next; the saved stage moved. */
async function playStageByTouch(fingers, tables) {
    const { game } = fingers;
    const before = await game.prefs();
    const stage = before.CURRENT_STAGE_INDEX ?? 0;
    const quiz = tables.forLanguage(before.language ?? 0)[stage];
    await fingers.tapWhenReady(await button(game, 'MainCanvasController.OnClickPlayButton'));
    let card = '';
    await game.stepUntil('a quiz card dealt', async () => {
        [card = ''] = (await game.must({ cmd: 'find', component: 'QuizCardController' })).paths;
        return card !== '';
    });
    const answer = await button(game, 'QuizCardController.OnClickExampleButton', { arg: quiz.answer - 1, under: `${card}/` });
    await fingers.tapWhenReady(answer);
    await fingers.tapWhenReady(await button(game, 'QuizCardController.OnClickNextButton', { under: `${card}/` }));
    await game.stepUntil('the saved stage index moved on', async () => ((await game.prefs()).CURRENT_STAGE_INDEX ?? 0) !== stage);
    return { stage, after: await game.prefs() };
}

/** Steps until nothing of `path` is shown any more. */
async function gone(game, path, what) {
    await game.stepUntil(what, async () => !(await game.shown(path)));
}

describe('the page on a phone, by touch', { timeout: 300000 }, () => {
    let site;
    before(async () => {
        assert.ok(existsSync(join(root, 'index.html')), `no built page at ${root}: run scripts/web first`);
        site = await serve(root);
    });
    after(async () => site?.close());

    test('taps play a stage, the way out quits one, a swipe scrolls the levels, back closes a popup, a composed name is kept, in both languages', async (t) => {
        const browser = await openBrowser(PHONE);
        t.after(() => browser.close());
        const tab = new GamePage(await browser.context.newPage());
        const { game } = tab;
        const fingers = new Fingers(tab);
        await tab.open(`${site.url}index.html?drive=1&input=page&seed=3`);
        const tables = quizTables(assets);

        // A stage, by touch alone.
        const first = await playStageByTouch(fingers, tables);
        assert.equal(first.stage, 0);
        assert.equal(first.after.CURRENT_STAGE_INDEX, 1, 'the right answer tapped advanced the saved stage');

        // The next stage starts by itself; its on-screen way out asks the quit question, and
        // confirming it goes back to the menu.
        const quit = await button(game, 'GameCanvasController.OnClickQuitButton');
        await fingers.tapWhenReady(quit);
        const confirm = await button(game, 'ConfirmPopupController.OnClickConfirm');
        await tab.canvasShot(join(shots, 'phone-quit-question.png'));
        await fingers.tapWhenReady(confirm);
        await game.stepUntil('back on the menu', () => game.shown('/Main Canvas'));
        assert.equal((await game.prefs()).CURRENT_STAGE_INDEX, 1, 'quitting keeps the stage');

        // The levels popup scrolls under a finger, and the back gesture closes it.
        await fingers.tapWhenReady(await button(game, 'MainCanvasController.OnClickLevelsButton'));
        const content = '/Main Canvas/Levels Popup/Scroll/Content';
        await game.step(60);
        const top = (await game.must({ cmd: 'get', path: content })).rect[1];
        await fingers.swipe('/Main Canvas/Levels Popup/Scroll', 0, -300);
        await game.step(30);
        const scrolled = (await game.must({ cmd: 'get', path: content })).rect[1];
        assert.ok(scrolled > top + 200, `a swipe up scrolls the stages up: from ${top} to ${scrolled}`);
        await fingers.back();
        await gone(game, '/Main Canvas/Levels Popup/Scroll', 'the levels popup closed by the back gesture');
        assert.ok(await game.shown('/Main Canvas'), 'back closed the popup and stayed in the game');
        assert.match(tab.page.url(), /index\.html/, 'back did not leave the page');

        // A name typed on a phone keyboard: composed letters and Turkish ones arrive whole.
        await fingers.tapWhenReady(await button(game, 'MainCanvasController.OnClickProfileButton'));
        await fingers.tapWhenReady(await button(game, 'UploadAvatar.editmyname'));
        const field = await button(game, 'TextEntry.Focus');
        await fingers.tapWhenReady(field);
        assert.equal(await tab.page.evaluate(() => document.activeElement?.id), 'text-entry', 'the keyboard has a field');
        for (let i = 0; i < 20; ++i) await tab.page.keyboard.press('Backspace');
        await fingers.deliver();
        await fingers.compose(['A', 'Ay', 'Ayş', 'Ayşe'], 'Ayşe');
        await fingers.insert(' ');
        await fingers.compose(['Ö', 'Öz'], 'Öz');
        await fingers.insert('türk');
        // (Typing nothing through the driver only reads the focused entry.)
        const typed = await game.must({ cmd: 'text', text: '' });
        assert.equal(typed.text, 'Ayşe Öztürk', `the entry holds what was typed: ${JSON.stringify(typed)}`);
        await tab.canvasShot(join(shots, 'phone-name-entry.png'));
        await fingers.tapWhenReady(await button(game, 'UploadAvatar.savemyname'));
        await game.step(10);
        assert.equal((await game.prefs()).MyName, 'Ayşe Öztürk');
        assert.notEqual(await tab.page.evaluate(() => document.activeElement?.id), 'text-entry', 'the field lets go with the entry');
        await fingers.back();
        await game.step(60);

        // In Turkish: switched in the settings by touch, then a stage of the Turkish table.
        await fingers.tapWhenReady(await button(game, 'MainCanvasController.OnClickSettingsButton'));
        await fingers.tapWhenReady(await button(game, 'ChangeLanguage.ChangelanguagetoTurk'));
        await game.step(10);
        assert.equal((await game.prefs()).language, 1, 'the language switched to Turkish');
        await fingers.back();
        await game.step(60);
        const turkish = await playStageByTouch(fingers, tables);
        assert.equal(turkish.after.CURRENT_STAGE_INDEX, 2, 'a Turkish stage played by touch');

        const errors = (await game.must({ cmd: 'log' })).lines.filter((l) => l.level === 'error' && l.text !== 'Answer is Correct');
        assert.deepEqual(errors, [], 'the game logged no error while it was played by touch');
        assert.deepEqual(tab.problems, []);
    });

    test('the canvas keeps clear of a notch and a gesture bar, and the game fills what is left', async (t) => {
        const browser = await openBrowser(PHONE);
        t.after(() => browser.close());
        const tab = new GamePage(await browser.context.newPage());
        // A phone with a notch reports its insets through env(safe-area-inset-*); headless Chromium
        // has none, so the page's own variables stand in for them.
        await tab.page.addInitScript(() =>
            document.addEventListener('DOMContentLoaded', () => {
                document.documentElement.style.setProperty('--safe-top', '47px');
                document.documentElement.style.setProperty('--safe-bottom', '34px');
            }),
        );
        await tab.open(`${site.url}index.html?drive=1&prefs=memory`);
        await tab.game.step(2);
        const box = await tab.page.locator('canvas').first().boundingBox();
        assert.deepEqual([box.x, box.y, box.width, box.height], [0, 47, 390, 844 - 47 - 34], 'the canvas lies between the insets');
        const { canvas } = await tab.game.must({ cmd: 'get', path: '/Main Canvas' });
        assert.equal(canvas[0], 1080);
        assert.ok(Math.abs(canvas[1] - (1080 * box.height) / box.width) < 1, `the game grows to the space left: ${canvas}`);
        assert.deepEqual(tab.problems, []);
    });
});
