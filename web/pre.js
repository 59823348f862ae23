// The page's half of the browser build (src/engine/services/WebPage.cpp is the other): the command
// line from the address, the save folder on the browser's persistent store with its journal, the
// page's promises and the driver for tools (window.QuizDeck), the file input, the back button, the
// phone keyboard's text field, the console, the offline worker, and sound unlocked by the first
// touch.
//
//   index.html                    the game to play
//   index.html?drive=1            the automation driver: time moves only through QuizDeck.drive's "step"
//   &input=page                   (with drive=1) the page's touches, keys and back button reach the game too
//   &prefs=memory                 saves nothing;  &seed=N  replays the same random choices

var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
    'use strict';
    const query = new URLSearchParams(window.location.search);
    const driving = query.get('drive') === '1';
    const pageInput = !driving || query.get('input') === 'page';
    const SAVES = '/data/quizdeck';

    const args = ['--assets', '/assets'];
    if (driving) args.push('--drive');
    if (query.get('prefs') === 'memory') args.push('--prefs', ':memory:');
    if (/^[0-9]+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
    Module.arguments = args;

    let ready;
    const readyPromise = new Promise((resolve) => (ready = resolve));

    // The game's log reaches the console at its own level: its standard error carries every line,
    // errors and debug lines marked by their prefix.
    Module.print = (text) => console.log(text);
    Module.printErr = (text) => {
        if (text.startsWith('error: ')) console.error(text);
        else if (text.startsWith('debug: ')) console.debug(text);
        else console.info(text);
    };

    function send(kind, text) {
        if (Module.calledRun) Module.ccall('qd_page_input', null, ['number', 'string'], [kind, String(text)]);
    }
    const KEY = 0;
    const TEXT = 1;
    const COMPOSITION = 2;

    // --- saves -------------------------------------------------------------------------------
    // Each committed value is journalled in localStorage before anything else happens: that write
    // is synchronous, so it survives a tab closed at once, while the copy of the save folder to
    // IndexedDB takes a while. The next start replays the journal into the save; a copy that
    // landed clears what it carried.
    const journalKey = (file) => 'quizdeck.journal:' + file;
    function readJournal(file) {
        const text = localStorage.getItem(journalKey(file));
        if (text === null) return { seq: 0, values: {} };
        const journal = JSON.parse(text);
        if (!journal || typeof journal.seq !== 'number' || typeof journal.values !== 'object') throw new Error('not a journal');
        return journal;
    }
    function writeJournal(file, journal) {
        if (Object.keys(journal.values).length === 0) localStorage.removeItem(journalKey(file));
        else localStorage.setItem(journalKey(file), JSON.stringify(journal));
    }
    function journalWrites(file, written) {
        try {
            let journal;
            try {
                journal = readJournal(file);
            } catch (e) {
                journal = { seq: 0, values: {} };
            }
            for (const line of JSON.parse(written)) journal.values[line.k] = { seq: ++journal.seq, line };
            writeJournal(file, journal);
            return journal.seq;
        } catch (e) {
            // Full or switched off: the copy to IndexedDB still runs; only its window is unguarded.
            console.error('error: saves: the journal of unsaved values cannot be written: ' + e);
            return 0;
        }
    }
    function clearJournal(file, upTo) {
        try {
            const journal = readJournal(file);
            for (const key of Object.keys(journal.values)) if (journal.values[key].seq <= upTo) delete journal.values[key];
            writeJournal(file, journal);
        } catch (e) {
            /* unreadable: the next start drops it */
        }
    }

    // Copies of the save folder to the persistent store: one at a time; a request while one runs
    // makes exactly one more after it, which takes everything written until it starts.
    let copying = false;
    let again = false;
    let waiters = [];
    const journalled = new Map(); // file -> the journal's last sequence number
    function copy() {
        if (copying) {
            again = true;
            return;
        }
        copying = true;
        again = false;
        const carried = new Map(journalled);
        FS.syncfs(false, (err) => {
            if (err) console.error('error: saves: could not reach the browser store: ' + err);
            else carried.forEach((upTo, file) => clearJournal(file, upTo));
            copying = false;
            if (again) {
                copy();
                return;
            }
            const done = waiters;
            waiters = [];
            done.forEach((resolve) => resolve());
        });
    }
    function persist(file, written) {
        const seq = journalWrites(file, written);
        if (seq > 0) journalled.set(file, seq);
        copy();
    }
    function journal(file) {
        if (localStorage.getItem(journalKey(file)) === null) return null;
        try {
            const lines = Object.values(readJournal(file).values).map((entry) => entry.line);
            return lines.length ? JSON.stringify(lines) : null;
        } catch (e) {
            return 'unreadable';
        }
    }
    function dropJournal(file) {
        localStorage.removeItem(journalKey(file));
    }

    // --- the file input ------------------------------------------------------------------------
    // One pick at a time; its file lands in /picked, the last pick's copy removed.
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

    // --- the phone keyboard ----------------------------------------------------------------------
    // A phone opens its keyboard only for a field of the page, so while a text entry of the game
    // has the focus a real text field (invisible) lies over it with the focus. A physical
    // keyboard's keys still reach the game through SDL (which also takes their text and keeps it
    // out of the field); what comes only as the field's input events (a phone keyboard's words, an
    // input method's composition, text inserted by the system) is passed on here.
    let field = null;
    let typing = false;
    let composing = false;
    let fieldArea = null;
    function textField() {
        if (field) return field;
        field = document.createElement('input');
        field.type = 'text';
        field.id = 'text-entry';
        field.setAttribute('aria-label', 'Text');
        field.autocomplete = 'off';
        field.spellcheck = false;
        field.setAttribute('autocapitalize', 'words');
        field.setAttribute('autocorrect', 'off');
        field.setAttribute('enterkeyhint', 'done');
        document.body.appendChild(field);
        field.addEventListener('compositionstart', () => (composing = true));
        field.addEventListener('compositionupdate', (e) => send(COMPOSITION, e.data || ''));
        field.addEventListener('compositionend', (e) => {
            composing = false;
            send(COMPOSITION, '');
            if (e.data) send(TEXT, e.data);
            field.value = '';
        });
        field.addEventListener('beforeinput', (e) => {
            if (composing || e.isComposing) return;
            e.preventDefault();
            switch (e.inputType) {
                case 'insertText':
                case 'insertReplacementText':
                case 'insertFromPaste':
                case 'insertFromDrop': {
                    const text = e.data ?? (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
                    if (text) send(TEXT, text);
                    break;
                }
                case 'deleteContentBackward':
                case 'deleteWordBackward':
                    send(KEY, 'backspace');
                    break;
                case 'deleteContentForward':
                    send(KEY, 'delete');
                    break;
                case 'insertLineBreak':
                case 'insertParagraph':
                    send(KEY, 'enter');
                    break;
                default:
                    break;
            }
        });
        return field;
    }
    // Where the game is drawn in the canvas: all of it on a screen taller than the game's
    // portrait shape, else a centred 9:16 part with bars beside it.
    function placeField() {
        if (!field || !fieldArea) return;
        const r = Module.canvas.getBoundingClientRect();
        const width = r.height / r.width >= 16 / 9 ? r.width : r.height * 9 / 16;
        const left = r.left + (r.width - width) / 2;
        // (No destructuring here: the toolchain's minifier drops it.)
        const x = fieldArea[0];
        const y = fieldArea[1];
        const w = fieldArea[2];
        const h = fieldArea[3];
        field.style.left = `${left + x * width}px`;
        field.style.top = `${r.top + y * r.height}px`;
        field.style.width = `${Math.max(1, w * width)}px`;
        field.style.height = `${Math.max(1, h * r.height)}px`;
    }
    function startText(x, y, w, h) {
        typing = true;
        fieldArea = [x, y, w, h];
        const f = textField();
        f.value = '';
        composing = false;
        f.hidden = false;
        placeField();
        f.focus({ preventScroll: true });
    }
    function stopText() {
        typing = false;
        composing = false;
        if (!field) return;
        field.blur();
        field.hidden = true;
        if (document.activeElement !== Module.canvas) Module.canvas.focus({ preventScroll: true });
    }
    window.addEventListener('resize', placeField);
    // A touch on the canvas may take the focus from the field while the entry still types: give
    // it back once the game has seen the touch (its frame comes at the next animation frame).
    ['pointerup', 'touchend'].forEach((type) =>
        window.addEventListener(type, () => {
            if (!typing) return;
            requestAnimationFrame(() =>
                requestAnimationFrame(() => {
                    if (typing && field && document.activeElement !== field) field.focus({ preventScroll: true });
                }),
            );
        }, true),
    );

    // --- the back button -------------------------------------------------------------------------
    // A phone's back gesture is history navigation: the page keeps one entry of its own above the
    // one it came in with, and a step back to it is the game's back key, not leaving the game.
    // Browsers skip entries a page adds without the player's touch, so the first one comes with
    // the first touch, click or key.
    let backArmed = false;
    function armBack() {
        if (backArmed || !pageInput) return;
        backArmed = true;
        history.pushState({ quizdeck: true }, '');
    }
    window.addEventListener('popstate', () => {
        if (!backArmed) return;
        backArmed = false;
        send(KEY, 'back');
        armBack();
    });

    // --- the screen reader's copy ----------------------------------------------------------------
    // The canvas says nothing to a screen reader: beside it the page keeps a copy of the screen in
    // front, its texts as paragraphs and its buttons as real buttons, rebuilt whenever the game
    // says the screen changed (qdPage.mirror). It is hidden from sight (clipped, not display:none,
    // which would hide it from the reader too) and takes no pointer's press; a press of one of
    // its buttons (a reader's double tap, Enter or Space on it) presses the game's button.
    // Verdicts, the seconds left and payouts are said through a polite live region.
    let readerCopy = null;
    let liveRegion = null;
    function readerParts() {
        if (readerCopy) return;
        readerCopy = document.createElement('div');
        readerCopy.id = 'screen-reader';
        readerCopy.className = 'unseen';
        readerCopy.setAttribute('role', 'region');
        readerCopy.setAttribute('aria-label', 'QuizDeck');
        readerCopy.addEventListener('click', (e) => {
            const button = e.target.closest('button');
            if (!button || button.getAttribute('aria-disabled') === 'true' || !Module.calledRun) return;
            Module.ccall('qd_mirror_press', null, ['string'], [button.dataset.id]);
        });
        // Keys on the copy's buttons are the reader's: the game's own key handling must not see
        // them a second time.
        ['keydown', 'keyup', 'keypress'].forEach((type) => readerCopy.addEventListener(type, (e) => e.stopPropagation()));
        liveRegion = document.createElement('div');
        liveRegion.id = 'announcer';
        liveRegion.className = 'unseen';
        liveRegion.setAttribute('aria-live', 'polite');
        liveRegion.setAttribute('role', 'status');
        document.body.appendChild(readerCopy);
        document.body.appendChild(liveRegion);
    }
    function mirror(json) {
        readerParts();
        let items;
        try {
            items = JSON.parse(json);
        } catch (e) {
            console.error('error: screen reader copy: not JSON: ' + e);
            return;
        }
        const focusedId = readerCopy.contains(document.activeElement) ? document.activeElement.dataset.id : null;
        const buttons = new Map();
        readerCopy.querySelectorAll('button').forEach((b) => buttons.set(b.dataset.id, b));
        const texts = Array.from(readerCopy.querySelectorAll('p'));
        const used = new Set();
        const nodes = items.map((item) => {
            if (typeof item.button === 'string') {
                let b = buttons.get(item.id);
                if (!b) {
                    b = document.createElement('button');
                    b.type = 'button';
                    b.dataset.id = item.id;
                    b.tabIndex = -1;
                }
                // Only what changed is written: a reader hears a change, not a rewrite.
                if (b.textContent !== item.button) b.textContent = item.button;
                if (b.getAttribute('aria-label') !== item.button) b.setAttribute('aria-label', item.button);
                // Inert buttons stay in the reading order and keep the focus a reader put there.
                const disabled = item.enabled ? 'false' : 'true';
                if (b.getAttribute('aria-disabled') !== disabled) b.setAttribute('aria-disabled', disabled);
                return b;
            }
            const text = String(item.text);
            const same = texts.find((p) => p.textContent === text && !used.has(p));
            if (same) {
                used.add(same);
                return same;
            }
            const p = document.createElement('p');
            p.textContent = text;
            return p;
        });
        // Nodes already in place stay where they are, so a reader's focus on one is not lost.
        nodes.forEach((node, i) => {
            if (readerCopy.children[i] !== node) readerCopy.insertBefore(node, readerCopy.children[i] || null);
        });
        while (readerCopy.children.length > nodes.length) readerCopy.lastChild.remove();
        if (focusedId && !readerCopy.contains(document.activeElement)) {
            const again = buttons.get(focusedId);
            if (again && again.isConnected) again.focus({ preventScroll: true });
        }
    }
    function announce(text) {
        readerParts();
        // The same words twice in a row are a new announcement too: clear, then say.
        liveRegion.textContent = '';
        setTimeout(() => (liveRegion.textContent = String(text)), 50);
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
        journal,
        dropJournal,
        pick,
        pickState: () => pickState,
        pickPath: () => pickPath,
        startText,
        stopText,
        pageInputWhileDriven: driving && pageInput,
        showError,
        mirror,
        announce,
    };

    Module.canvas = Module.canvas || document.getElementById('canvas');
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
    // Without it the browser may clear the saves when the phone runs short of space.
    if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
    }

    const stamp = document.querySelector('meta[name="quizdeck-version"]');
    window.QuizDeck = {
        ready: readyPromise,
        /** The build: a hash of the page's files (web/offline.py). */
        version: stamp ? stamp.content : '',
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
    // resumes it (and arms the back button).
    function unlock() {
        armBack();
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

    // The offline copy: the worker keeps this version's files and serves them without a network.
    if ('serviceWorker' in navigator && window.isSecureContext && query.get('offline') !== 'no') {
        const register = () =>
            navigator.serviceWorker.register('sw.js').catch((e) => console.error('error: offline copy: ' + e));
        if (document.readyState === 'complete') register();
        else window.addEventListener('load', register);
    }
})();
