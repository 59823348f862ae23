// The page's half of the browser build (src/engine/services/WebPage.cpp is the other): the command
// line from the address, the save folder on the browser's persistent store, the page's promises
// and the driver for tools (window.QuizDeck), the file input, and sound unlocked by the first touch.
//
//   index.html            the game to play
//   index.html?drive=1    the automation driver: time moves only through QuizDeck.drive's "step"
//   &prefs=memory         saves nothing;  &seed=N  replays the same random choices

var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
    'use strict';
    const query = new URLSearchParams(window.location.search);
    const driving = query.get('drive') === '1';
    const SAVES = '/data/quizdeck';

    const args = ['--assets', '/assets'];
    if (driving) args.push('--drive');
    if (query.get('prefs') === 'memory') args.push('--prefs', ':memory:');
    if (/^[0-9]+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
    Module.arguments = args;

    let ready;
    const readyPromise = new Promise((resolve) => (ready = resolve));

    // Copies of the save folder to the persistent store: one at a time; a request while one runs
    // makes exactly one more after it, which takes everything written until it starts.
    let copying = false;
    let again = false;
    let waiters = [];
    function persist() {
        if (copying) {
            again = true;
            return;
        }
        copying = true;
        again = false;
        FS.syncfs(false, (err) => {
            if (err) console.error('error: saves: could not reach the browser store: ' + err);
            copying = false;
            if (again) {
                persist();
                return;
            }
            const done = waiters;
            waiters = [];
            done.forEach((resolve) => resolve());
        });
    }

    // The file input: one pick at a time; its file lands in /picked, the last pick's copy removed.
    let pickState = 0;
    let pickPath = '';
    function pick(accept) {
        pickState = 0;
        if (pickPath) {
            try { FS.unlink(pickPath); } catch (e) { /* already gone */ }
            pickPath = '';
        }
        const input = document.createElement('input');
        input.type = 'file';
        if (accept) input.accept = accept;
        input.style.display = 'none';
        document.body.appendChild(input);
        const finish = (state) => {
            pickState = state;
            input.remove();
        };
        input.addEventListener('cancel', () => finish(2));
        input.addEventListener('change', () => {
            const file = input.files && input.files[0];
            if (!file) return finish(2);
            file.arrayBuffer().then(
                (bytes) => {
                    try { FS.mkdir('/picked'); } catch (e) { /* there already */ }
                    pickPath = '/picked/' + file.name.replace(/[^A-Za-z0-9._-]/g, '_');
                    FS.writeFile(pickPath, new Uint8Array(bytes));
                    finish(1);
                },
                () => finish(3));
        });
        input.click();
    }

    function showError(text) {
        const box = document.getElementById('error');
        if (!box) return;
        box.textContent = text;
        box.hidden = false;
    }

    Module.qdPage = {
        firstFrame: () => ready({ firstFrameMs: performance.now() }),
        persist,
        pick,
        pickState: () => pickState,
        pickPath: () => pickPath,
        showError,
    };

    Module.canvas = Module.canvas || document.getElementById('canvas');
    Module.printErr = Module.printErr || ((text) => console.error(text));
    Module.preRun = [].concat(Module.preRun || [], () => {
        // The saves live at the game's usual place under XDG_DATA_HOME, loaded before it starts.
        ENV.XDG_DATA_HOME = '/data';
        FS.mkdir('/data');
        FS.mkdir(SAVES);
        FS.mount(IDBFS, {}, SAVES);
        addRunDependency('saves');
        FS.syncfs(true, (err) => {
            if (err) console.error('error: saves: could not load them from the browser store: ' + err);
            removeRunDependency('saves');
        });
    });

    window.QuizDeck = {
        ready: readyPromise,
        drive(line) {
            if (!Module.calledRun) return JSON.stringify({ ok: false, error: 'the game has not started yet' });
            if (!driving) return JSON.stringify({ ok: false, error: 'the driver runs only with ?drive=1' });
            return Module.ccall('qd_web_drive', 'string', ['string'], [String(line)]);
        },
        saved() {
            if (!copying) return Promise.resolve();
            return new Promise((resolve) => waiters.push(resolve));
        },
    };

    // Browsers keep sound off until the player touches the page: the first touch, click or key
    // resumes it.
    function unlock() {
        const sdl = Module.SDL2;
        if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
        if (sdl && sdl.audioContext && sdl.audioContext.state === 'running') {
            ['pointerdown', 'touchend', 'keydown'].forEach((t) => window.removeEventListener(t, unlock, true));
        }
    }
    ['pointerdown', 'touchend', 'keydown'].forEach((t) => window.addEventListener(t, unlock, true));

    document.addEventListener('visibilitychange', () => {
        if (Module._qd_page_visibility) Module._qd_page_visibility(document.hidden ? 0 : 1);
    });
})();
