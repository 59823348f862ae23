#!/usr/bin/env node
// Plays stage 1 on an installed game, as a player would from its menu entry: the program found by
// its installed path, its assets found by itself (no --assets) and its progress in the default
// save under $HOME (no --prefs). A second start then reads that save back from the disk.
//
// Usage: node tests/package/play-installed.mjs PROGRAM ASSETS_DIR
//   PROGRAM     the installed quizdeck (e.g. <root>/usr/games/quizdeck)
//   ASSETS_DIR  the assets it installed: the game must have found these by itself; read here
//               for the right answer of the stage dealt

import assert from 'node:assert/strict';
import { realpathSync } from 'node:fs';

import { Game, playOneStage } from '../web/lib/game.mjs';
import { startNative } from '../web/lib/native.mjs';
import { quizTables } from '../web/lib/quizzes.mjs';

const [program, assets] = process.argv.slice(2);
if (!program || !assets) {
    console.error('usage: play-installed.mjs PROGRAM ASSETS_DIR');
    process.exit(2);
}

const first = startNative(program, ['--seed', '7']);
const game = new Game(first.drive);
const played = await playOneStage(game, quizTables(assets));
assert.equal(played.stage, 0, 'a fresh home starts at stage 1');
assert.equal(played.after.CURRENT_STAGE_INDEX, 1, 'stage 1 cleared');
const log = (await game.must({ cmd: 'log' })).lines;
const found = log.find((l) => l.text.startsWith('assets: '));
assert.equal(found?.text, `assets: ${realpathSync(assets)}`, 'the program found its installed assets by itself');
// The game logs some of its own moments at error level; what must not be there is a file of the
// installed tree that could not be had.
const missing = log.filter((l) => l.level === 'error' && /resource|font|file|folder|open|read/i.test(l.text));
assert.deepEqual(missing, [], 'every file it asked for was installed');
await game.must({ cmd: 'quit' });
await first.close();

const second = startNative(program, []);
const again = new Game(second.drive);
const kept = await again.prefs();
await again.must({ cmd: 'quit' });
await second.close();
assert.equal(kept.CURRENT_STAGE_INDEX, 1, 'the save on the disk kept the cleared stage');
console.log(`play-installed: stage 1 cleared ("${played.question}"), kept in the save; ${log.length} log lines`);
