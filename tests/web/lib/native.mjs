// The native `quizdeck --drive` as a child process, spoken to line by line through its pipes.

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

export function startNative(binary, args = []) {
    const child = spawn(binary, ['--drive', ...args], { stdio: ['pipe', 'pipe', 'inherit'] });
    const waiting = [];
    let ended = null;
    createInterface({ input: child.stdout }).on('line', (line) => waiting.shift()?.resolve(line));
    child.on('exit', (code) => {
        ended = `quizdeck ended (${code}) before answering`;
        for (const w of waiting.splice(0)) w.reject(new Error(ended));
    });
    const drive = (line) =>
        new Promise((resolve, reject) => {
            if (ended) return reject(new Error(ended));
            waiting.push({ resolve, reject });
            child.stdin.write(`${line}\n`);
        });
    const close = () =>
        new Promise((resolve) => {
            if (child.exitCode !== null) return resolve();
            child.on('exit', resolve);
            child.stdin.end();
        });
    return { drive, close, pid: child.pid };
}
