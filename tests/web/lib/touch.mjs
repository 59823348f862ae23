// A player's fingers on the page: taps, swipes and the back gesture as a phone's browser delivers
// them (touch events through the DevTools protocol, history navigation), aimed at objects the
// driver names. The page runs with ?drive=1&input=page: what the fingers do reaches the game, and
// time still moves only through the driver's "step".

/** Where the canvas-unit point (x, y), lower-left origin, lies on the page in CSS pixels, for a
 *  game canvas of `canvas` units ([width, height], the driver's "canvas") drawn in `box`: scaled
 *  to fit and centred, with bars where the shapes differ. */
export function canvasToPage(box, canvas, x, y) {
    const [width, height] = canvas;
    const scale = Math.min(box.width / width, box.height / height);
    const left = box.x + (box.width - width * scale) / 2;
    const top = box.y + (box.height - height * scale) / 2;
    return { x: left + x * scale, y: top + (height - y) * scale };
}

export class Fingers {
    /** `tab`: a GamePage (its page and its driver). */
    constructor(tab) {
        this.tab = tab;
        this.page = tab.page;
        this.game = tab.game;
    }

    async cdp() {
        this.session ??= await this.page.context().newCDPSession(this.page);
        return this.session;
    }

    /** Lets the page hand what it received to the game (the game polls its events at each
     *  animation frame), then steps the game so it acts on it. */
    async deliver(frames = 1) {
        await this.page.evaluate(
            () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))),
        );
        await this.game.step(frames);
    }

    /** The page point at the middle of the object at `path`, with its on-screen rectangle. */
    async pointOf(path) {
        const got = await this.game.must({ cmd: 'get', path });
        const [x, y, w, h] = got.rect;
        const box = await this.page.locator('canvas').first().boundingBox();
        return { ...canvasToPage(box, got.canvas, x + w / 2, y + h / 2), rect: got.rect };
    }

    /** A tap in the middle of the object at `path`. */
    async tap(path) {
        const at = await this.pointOf(path);
        await this.page.touchscreen.tap(at.x, at.y);
        await this.deliver(2);
        return at;
    }

    /** Steps until the button at `path` is shown, fully faded in, interactable and still (a
     *  player waits for a turning card to settle), then taps it. */
    async tapWhenReady(path, limit = 900) {
        let last = '';
        for (let frame = 0; frame < limit; ++frame) {
            const got = await this.game.ask({ cmd: 'get', path });
            const ready = got.ok && got.activeInHierarchy && got.interactable !== false && got.alpha > 0.99;
            const where = ready ? JSON.stringify([got.rect, got.scale, got.rotation]) : '';
            if (ready && got.rect[2] > 0 && got.rect[3] > 0 && where === last) return this.tap(path);
            last = where;
            await this.game.step(1);
        }
        throw new Error(`not tappable within ${limit} frames: ${path}`);
    }

    /** A finger drawn across the page from the middle of `path` by (dx, dy) CSS pixels, in
     *  `steps` moves, one game frame apart. */
    async swipe(path, dx, dy, steps = 8) {
        const from = await this.pointOf(path);
        const cdp = await this.cdp();
        const touch = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touch(from.x, from.y) });
        await this.deliver();
        for (let i = 1; i <= steps; ++i) {
            const x = from.x + (dx * i) / steps;
            const y = from.y + (dy * i) / steps;
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touch(x, y) });
            await this.deliver();
        }
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await this.deliver();
    }

    /** The phone's back gesture: the browser goes one step back in the page's history. */
    async back() {
        await this.page.evaluate(() => history.back());
        await this.page.waitForTimeout(50);
        await this.deliver(2);
    }

    /** Text composed by an input method and then committed, as a phone keyboard types a word. */
    async compose(parts, committed) {
        const cdp = await this.cdp();
        for (const part of parts) {
            await cdp.send('Input.imeSetComposition', { text: part, selectionStart: part.length, selectionEnd: part.length });
            await this.deliver();
        }
        await cdp.send('Input.insertText', { text: committed });
        await this.deliver();
    }

    /** Text inserted at once, as a phone keyboard's suggestion or a paste puts it. */
    async insert(text) {
        const cdp = await this.cdp();
        await cdp.send('Input.insertText', { text });
        await this.deliver();
    }
}
