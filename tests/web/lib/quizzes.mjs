// The shipped quiz tables read as plain comma-separated text, so a test can know the right
// answer of the stage the page deals without asking the game.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

/** Rows of a comma-separated text: double quotes around a field, "" inside one for a quote. */
export function parseCsv(text) {
    const rows = [];
    let row = [];
    let field = '';
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (quoted) {
            if (c === '"' && text[i + 1] === '"') {
                field += '"';
                ++i;
            } else if (c === '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c === '"') {
            quoted = true;
        } else if (c === ',') {
            row.push(field);
            field = '';
        } else if (c === '\n' || c === '\r') {
            if (c === '\r' && text[i + 1] === '\n') ++i;
            row.push(field);
            if (row.some((f) => f !== '')) rows.push(row);
            row = [];
            field = '';
        } else {
            field += c;
        }
    }
    row.push(field);
    if (row.some((f) => f !== '')) rows.push(row);
    return rows;
}

/** Every stage's quiz of one table, in stage order: { question, type, answer } (answer from 1). */
export function readQuizTable(file) {
    const [header, ...rows] = parseCsv(readFileSync(file, 'utf8'));
    const column = (name) => {
        const at = header.indexOf(name);
        if (at < 0) throw new Error(`${file}: no "${name}" column`);
        return at;
    };
    const question = column('question');
    const type = column('type');
    const answer = column('answer');
    return rows.map((r) => ({ question: r[question], type: Number(r[type]), answer: Number(r[answer]) }));
}

/** Both languages' tables from an assets folder; `language` is the saved value (0 English). */
export function quizTables(assetsDir) {
    const english = readQuizTable(join(assetsDir, 'Data', 'English_quizzes.csv'));
    const turkish = readQuizTable(join(assetsDir, 'Data', 'Turkish_quizzes.csv'));
    return { forLanguage: (language) => (language ? turkish : english) };
}
