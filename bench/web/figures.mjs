// The web build's figures beside the native ones: the size of what a player downloads, the time
// from navigation to the first drawn frame, and a frame's cost on the stage screen at its busiest
// (the 1.5 s after a right answer on a four-choice quiz, as bench/stage_frame measures natively).
// With --screenshots DIR it also writes the page's menu and stage screen there.
//
// node bench/web/figures.mjs [--root build/web] [--loads 5] [--repeats 5] [--native BENCH|none]
//                            [--screenshots DIR]

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { chromiumPath, openBrowser } from '../../tests/web/lib/chromium.mjs';
import { FRAME } from '../../tests/web/lib/game.mjs';
import { GamePage } from '../../tests/web/lib/page.mjs';
import { quizTables } from '../../tests/web/lib/quizzes.mjs';
import { serve } from '../../tests/web/lib/serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { values: options } = parseArgs({
    options: {
        root: { type: 'string', default: join(repo, 'build/web') },
        loads: { type: 'string', default: '5' },
        repeats: { type: 'string', default: '5' },
        native: { type: 'string', default: join(repo, 'build/default/bench/bench_stage_frame') },
        screenshots: { type: 'string' },
    },
});
const root = resolve(options.root);
const assets = existsSync(join(root, 'assets/Data/English_quizzes.csv')) ? join(root, 'assets') : join(repo, 'assets');
const BUSY_FRAMES = 90;

const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const mib = (bytes) => `${(bytes / 1048576).toFixed(2)} MiB`;
const ms = (x) => (x < 0.1 ? `${(x * 1000).toFixed(2)} µs` : `${x.toFixed(x < 10 ? 2 : 0)} ms`);

function folderBytes(folder) {
    let total = 0;
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
        const path = join(folder, entry.name);
        total += entry.isDirectory() ? folderBytes(path) : statSync(path).size;
    }
    return total;
}

/** One page in a browser of its own (a fresh profile, so nothing is cached from a load before). */
async function withPage(site, query, work) {
    const browser = await openBrowser();
    try {
        const tab = new GamePage(await browser.context.newPage());
        await tab.page.addInitScript(TIME_ANIMATION_FRAMES);
        const ready = await tab.open(`${site.url}index.html${query}`);
        const result = await work(tab, ready);
        if (tab.problems.length) throw new Error(tab.problems.join('\n'));
        return result;
    } finally {
        await browser.close();
    }
}

/** Steps the menu to the first four-choice stage's card, waits until it has stood in front for a
 *  few frames, and presses the right answer; the frames of the busy window come next. */
async function answerFourChoiceStage(game, tables) {
    const table = tables.forLanguage(0);
    const stage = table.findIndex((q) => q.type === 2);
    await game.step(1);
    await game.must({ cmd: 'setpref', key: 'CURRENT_STAGE_INDEX', int: stage });
    await game.must({ cmd: 'setpref', key: 'CURRENT_HEART_AMOUNT', int: 3 });
    const [play] = await game.boundButtons('MainCanvasController.OnClickPlayButton');
    await game.clickWhenReady(play);
    const [answer] = await game.boundButtons('QuizCardController.OnClickExampleButton', { arg: table[stage].answer - 1 });
    await game.step(15);
    await game.clickWhenReady(answer);
}

/** Times every animation-frame callback of the page's own (the game draws its canvas in one),
 *  set up before the page's scripts run. */
const TIME_ANIMATION_FRAMES = () => {
    const original = window.requestAnimationFrame.bind(window);
    window.qdFigures = { original, frames: [] };
    window.requestAnimationFrame = (callback) =>
        original((time) => {
            const start = performance.now();
            callback(time);
            window.qdFigures.frames.push(performance.now() - start);
        });
};

/** Per frame of the busy window, in the page itself (no round trip to this script): the driver's
 *  `step` of one frame (the world's frame), a `render` (the same frame drawn by the off-screen
 *  software renderer, as natively), and the page's next animation frame, which draws the stepped
 *  frame on its canvas. */
function timeBusyFrames(page, frames) {
    return page.evaluate(async (n) => {
        const step = [];
        const render = [];
        const canvas = [];
        const ask = (line) => {
            const answer = JSON.parse(window.QuizDeck.drive(line));
            if (!answer.ok) throw new Error(`${line}: ${answer.error}`);
        };
        const nextFrame = () => new Promise((resolve) => window.qdFigures.original(resolve));
        for (let i = 0; i < n; ++i) {
            let t = performance.now();
            ask('{"cmd":"step","frames":1}');
            step.push(performance.now() - t);
            t = performance.now();
            ask('{"cmd":"render"}');
            render.push(performance.now() - t);
            window.qdFigures.frames.length = 0;
            await nextFrame();
            await nextFrame();
            canvas.push(Math.max(0, ...window.qdFigures.frames));
        }
        return { step, render, canvas, isolated: window.crossOriginIsolated };
    }, frames);
}

function nativeFigures(bench) {
    if (bench === 'none') return null;
    if (!existsSync(bench)) return { missing: bench };
    const out = join(tmpdir(), `qd-stage-frame-${process.pid}.json`);
    execFileSync(bench, [`--benchmark_out=${out}`, '--benchmark_out_format=json'], { stdio: 'ignore' });
    const runs = JSON.parse(readFileSync(out, 'utf8')).benchmarks;
    rmSync(out, { force: true });
    const pick = (name) => {
        const run = runs.find((b) => b.name.startsWith(name) && b.aggregate_name === 'median');
        if (!run) return undefined;
        const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1000 }[run.time_unit];
        return run.real_time * scale;
    };
    return { tick: pick('BM_StageBusyFrameTick'), render: pick('BM_StageBusyFrameRender') };
}

async function main() {
    if (!existsSync(join(root, 'index.html'))) throw new Error(`no built page at ${root}: run scripts/web first`);
    const site = await serve(root, { isolated: true });
    try {
        const wasm = join(root, 'quizdeck.wasm');
        const wasmBytes = statSync(wasm).size;
        const wasmGzip = gzipSync(readFileSync(wasm), { level: 9 }).length;
        const jsBytes = existsSync(join(root, 'quizdeck.js')) ? statSync(join(root, 'quizdeck.js')).size : 0;
        const allBytes = folderBytes(root);
        const chromium = execFileSync(chromiumPath(), ['--version'], { encoding: 'utf8' }).trim();

        const loads = [];
        for (let i = 0; i < Number(options.loads); ++i)
            loads.push(await withPage(site, '', async (_, ready) => ready.firstFrameMs));

        const tables = quizTables(assets);
        const step = [];
        const render = [];
        const canvas = [];
        let isolated = false;
        for (let i = 0; i < Number(options.repeats); ++i) {
            await withPage(site, '?drive=1', async (tab) => {
                await answerFourChoiceStage(tab.game, tables);
                const times = await timeBusyFrames(tab.page, BUSY_FRAMES);
                step.push(...times.step);
                render.push(...times.render);
                canvas.push(...times.canvas);
                isolated = times.isolated;
            });
        }

        if (options.screenshots) await screenshots(site, tables, resolve(options.screenshots));
        const native = nativeFigures(options.native);

        const line = (what, value) => console.log(`  ${what.padEnd(40)} ${value}`);
        console.log(`web build (${root}), ${chromium} headless, WebGL on SwiftShader`);
        line('quizdeck.wasm', `${mib(wasmBytes)} (${mib(wasmGzip)} gzipped)`);
        line('quizdeck.js', mib(jsBytes));
        line('the whole page with its assets', mib(allBytes));
        if (loads.length)
            line(`navigation to first frame (${loads.length} loads)`,
                `median ${ms(median(loads))} (${ms(Math.min(...loads))} to ${ms(Math.max(...loads))})`);
        if (step.length) {
            line(`stage frame, step (${step.length} frames)`,
                `mean ${ms(mean(step))}, median ${ms(median(step))}, worst ${ms(Math.max(...step))}`);
            line('stage frame, software render alone', `mean ${ms(mean(render))}, median ${ms(median(render))}`);
            line('stage frame, step + software render', `mean ${ms(mean(step) + mean(render))}`);
            line('stage frame drawn on the canvas (WebGL)',
                `mean ${ms(mean(canvas))}, median ${ms(median(canvas))}, worst ${ms(Math.max(...canvas))}`);
            if (!isolated) console.log('  (the page was not cross-origin isolated: its clock steps 0.1 ms)');
        }
        line('frame budget at 60 fps', ms(FRAME * 1000));
        if (native?.missing) console.log(`native: no ${native.missing} (build the default preset for it)`);
        else if (native) {
            console.log('native (bench_stage_frame, medians of 5, headless 540x960)');
            line('stage frame, world alone', ms(native.tick));
            line('stage frame with the software render', ms(native.render));
        }
    } finally {
        await site.close();
    }
}

/** The menu after its entrance and a true/false quiz on the stage screen, as the page shows them. */
async function screenshots(site, tables, folder) {
    mkdirSync(folder, { recursive: true });
    await withPage(site, '?drive=1', async (tab) => {
        await tab.game.step(240);
        await tab.page.screenshot({ path: join(folder, 'web-menu.png') });
        const played = await playOneStageToQuiz(tab.game, tables);
        await tab.page.screenshot({ path: join(folder, 'web-stage.png') });
        return played;
    });
    console.log(`screenshots: ${join(folder, 'web-menu.png')}, ${join(folder, 'web-stage.png')}`);
}

/** From the menu to the first stage's quiz standing in front, its countdown a second in. */
async function playOneStageToQuiz(game, tables) {
    const quiz = tables.forLanguage(0)[0];
    const [play] = await game.boundButtons('MainCanvasController.OnClickPlayButton');
    await game.clickWhenReady(play);
    await game.boundButtons('QuizCardController.OnClickExampleButton', { arg: quiz.answer - 1 });
    await game.step(60);
}

main().catch((error) => {
    console.error(`web figures: ${error.stack ?? error}`);
    process.exit(1);
});
