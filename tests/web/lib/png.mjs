// Enough of PNG to judge a browser screenshot: 8-bit greyscale, RGB or RGBA, not interlaced.

import { inflateSync } from 'node:zlib';

/** { width, height, channels, pixels } of an 8-bit non-interlaced PNG; throws on anything else. */
export function decodePng(buffer) {
    const signature = '89504e470d0a1a0a';
    if (buffer.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
    let width = 0;
    let height = 0;
    let channels = 0;
    const data = [];
    for (let at = 8; at + 8 <= buffer.length; ) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString('latin1', at + 4, at + 8);
        const body = buffer.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const depth = body[8];
            channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[body[9]] ?? 0;
            if (depth !== 8 || channels === 0 || body[12] !== 0)
                throw new Error(`unsupported PNG: depth ${depth}, colour type ${body[9]}, interlace ${body[12]}`);
        } else if (type === 'IDAT') {
            data.push(body);
        } else if (type === 'IEND') {
            break;
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = pixels.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? out[x - channels] : 0;
            const b = up[x];
            const c = x >= channels ? up[x - channels] : 0;
            let v = line[x];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a);
                const pb = Math.abs(p - b);
                const pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
            out[x] = v & 255;
        }
    }
    return { width, height, channels, pixels };
}

/** How much a picture holds: its distinct colours (to 4 bits a channel) and the share of its
 *  pixels that the commonest colour covers. A blank or single-colour canvas has 1 and 1. */
export function pictureContent(png) {
    const { width, height, channels, pixels } = decodePng(png);
    const counts = new Map();
    for (let i = 0; i < width * height; ++i) {
        let key = 0;
        for (let c = 0; c < Math.min(channels, 3); ++c) key = (key << 4) | (pixels[i * channels + c] >> 4);
        counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const commonest = Math.max(...counts.values());
    return { width, height, colours: counts.size, commonestShare: commonest / (width * height) };
}
