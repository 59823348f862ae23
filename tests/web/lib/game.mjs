// Plays the game through its automation driver: one command line in, one answer line out, the
// same protocol whether the game is the native `quizdeck --drive` or the page's QuizDeck.drive.
// Time moves only through `step`, so every wait here counts frames, not milliseconds.

export const FRAME = 1 / 60;

export class Game {
    /** `drive(line)` sends one command line and resolves to the answer line. */
    constructor(drive) {
        this.drive = drive;
    }

    /** One command; the answer parsed, with the protocol's shape checked: "ok", and a text
     *  "error" when it is not ok. */
    async ask(command) {
        const line = JSON.stringify(command);
        const text = await this.drive(line);
        let answer;
        try {
            answer = JSON.parse(text);
        } catch {
            throw new Error(`the answer to ${line} is not JSON: ${text}`);
        }
        if (answer === null || typeof answer !== 'object' || typeof answer.ok !== 'boolean')
            throw new Error(`the answer to ${line} has no "ok": ${text}`);
        if (!answer.ok && typeof answer.error !== 'string')
            throw new Error(`the refusal of ${line} gives no reason: ${text}`);
        return answer;
    }

    /** One command that has to succeed. */
    async must(command) {
        const answer = await this.ask(command);
        if (!answer.ok) throw new Error(`${JSON.stringify(command)} was refused: ${answer.error}`);
        return answer;
    }

    step(frames = 1) {
        return this.must({ cmd: 'step', frames });
    }

    async prefs() {
        return (await this.must({ cmd: 'prefs' })).prefs;
    }

    /** Whether the object at `path` is there and active in the hierarchy. */
    async shown(path) {
        const answer = await this.ask({ cmd: 'get', path });
        return answer.ok && answer.activeInHierarchy === true;
    }

    /** Steps one frame at a time until `done()` holds; the frames it took. */
    async stepUntil(what, done, limit = 1800) {
        for (let frame = 0; frame <= limit; ++frame) {
            if (await done()) return frame;
            await this.step(1);
        }
        throw new Error(`${what}: not within ${limit} frames`);
    }

    /** Steps until the button at `path` takes a player's click, and clicks it; the frames it took.
     *  A click refused for a reason other than "not yet" (inactive, not interactable, covered)
     *  is retried; the last refusal is in the error when it never goes through. */
    async clickWhenReady(path, limit = 1800) {
        let last;
        for (let frame = 0; frame <= limit; ++frame) {
            last = await this.ask({ cmd: 'click', path });
            if (last.ok) return frame;
            await this.step(1);
        }
        throw new Error(`never clickable within ${limit} frames: ${path}: ${last.error}`);
    }

    /** The buttons bound to `binding` ("Component.Method", with `arg` when given) that are shown,
     *  below `under` when given; steps until there is at least one. */
    async boundButtons(binding, { arg, under = '', limit = 1800 } = {}) {
        const query = arg === undefined ? { cmd: 'find', binding } : { cmd: 'find', binding, arg };
        let shown = [];
        await this.stepUntil(`a shown button bound to ${binding}${arg === undefined ? '' : `(${arg})`}`, async () => {
            const { paths } = await this.must(query);
            shown = [];
            for (const path of paths) if (path.startsWith(under) && (await this.shown(path))) shown.push(path);
            return shown.length > 0;
        }, limit);
        return shown;
    }
}

/** From the menu: presses play, answers the dealt stage right from `tables`, presses next and
 *  steps until the saved stage index moved. Every button is found by what it is bound to, as a
 *  player finds it by what it does. What it saw comes back for the caller's checks. */
export async function playOneStage(game, tables) {
    await game.step(1);
    const before = await game.prefs();
    const stage = before.CURRENT_STAGE_INDEX ?? 0;
    const quiz = tables.forLanguage(before.language ?? 0)[stage];
    if (!quiz) throw new Error(`no quiz for stage ${stage} in the table`);

    const [play] = await game.boundButtons('MainCanvasController.OnClickPlayButton');
    const menuFrames = await game.clickWhenReady(play);

    let card = '';
    await game.stepUntil('a quiz card dealt', async () => {
        [card = ''] = (await game.must({ cmd: 'find', component: 'QuizCardController' })).paths;
        return card !== '';
    });
    // The answer buttons pass their place on the card, counted from 0.
    const [answer] = await game.boundButtons('QuizCardController.OnClickExampleButton', {
        arg: quiz.answer - 1,
        under: `${card}/`,
    });
    const [questionPath] = (await game.must({ cmd: 'find', name: 'Question' })).paths.filter((p) =>
        p.startsWith(`${card}/`),
    );
    const question = questionPath ? (await game.must({ cmd: 'get', path: questionPath })).text : undefined;
    await game.clickWhenReady(answer);
    const [next] = await game.boundButtons('QuizCardController.OnClickNextButton', { under: `${card}/` });
    await game.clickWhenReady(next);
    await game.stepUntil('the saved stage index moved on', async () => {
        return ((await game.prefs()).CURRENT_STAGE_INDEX ?? 0) !== stage;
    });
    return { stage, quiz, question, menuFrames, before, after: await game.prefs() };
}
