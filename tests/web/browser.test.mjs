// The browser build in headless Chromium: the first frame against the Linux
// picture, every control, the end of the program and the start-up failure box.
// Environment: WEB_BUILD (the built page), WEB_NO_FACE (the same page without
// models/face.dat), OUT_DIR (where screenshots are kept).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync} from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

import {serve} from '../../scripts/web_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const pixelsTool = path.join(root, 'tests/e2e/pixels.py');
const faceFile = path.join(root, 'data/models/face.dat');
const outDir = process.env.OUT_DIR ?? path.join(root, 'build-web/test-shots');
mkdirSync(outDir, {recursive: true});

// The renderers differ (SwiftShader here, llvmpipe for the Linux picture): edges
// rasterise a little differently and the emulation passes vertex colours as
// 8-bit values. A pixel counts as different beyond 10% colour distance, and up
// to 0.2% of the picture may differ that much.
const kFuzz = '10%';
const kMaxDifferentPixels = Math.round(640 * 480 * 0.002);

let browser;
let server;
let noFaceServer;

before(async () => {
    server = await serve(process.env.WEB_BUILD ?? path.join(root, 'build-web/site'));
    noFaceServer = await serve(process.env.WEB_NO_FACE ?? path.join(root, 'build-web/no-face'));
    browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        userDataDir: path.join(outDir, `profile-${process.pid}`),
        args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--no-first-run', '--disable-quic'],
    });
});

after(async () => {
    await browser?.close();
    server?.close();
    noFaceServer?.close();
});

function pixels(...args) {
    return execFileSync('python3', [pixelsTool, ...args.map(String)]).toString().trim();
}

function numbers(text) {
    return text.split(' ').map(Number);
}

// Opens the page and waits for its first frames; console errors are collected.
async function open(url = server.url) {
    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 700});
    const errors = [];
    const messages = [];
    page.on('console', message => {
        messages.push(message.text());
        if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', error => errors.push(error.message));
    await page.goto(url);
    return {page, errors, messages};
}

async function framesPresented(page) {
    return page.evaluate(() => window.Module?.framesPresented ?? 0);
}

// Waits until the program has presented `count` more frames.
async function frames(page, count = 3) {
    const start = await framesPresented(page);
    await page.waitForFunction(n => (window.Module?.framesPresented ?? 0) >= n, {timeout: 30000},
                               start + count);
}

async function running(url) {
    const run = await open(url);
    await frames(run.page, 2);
    return run;
}

async function shot(page, name) {
    await frames(page, 2);
    const file = path.join(outDir, `${name}.png`);
    const box = await page.$eval('#canvas', canvas => {
        const r = canvas.getBoundingClientRect();
        return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    await page.screenshot({path: file, clip: box});
    return file;
}

async function hold(page, key, milliseconds) {
    await page.keyboard.down(key);
    await new Promise(resolve => setTimeout(resolve, milliseconds));
    await page.keyboard.up(key);
}

// Takes the keyboard away from the canvas, then gives it back with a click. The
// pointer comes to rest on the canvas first: a pointer that jumps there with the
// button down turns the head.
async function clickToFocus(page) {
    await page.evaluate(() => document.activeElement.blur());
    const box = await page.$eval('#canvas', canvas => {
        const r = canvas.getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height * 0.9};
    });
    await page.mouse.move(box.x, box.y);
    await frames(page, 2);
    await page.mouse.click(box.x, box.y);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas',
                 'a click did not give the canvas the keyboard');
}

async function exitCode(page) {
    await page.waitForSelector('#status[data-exit-code]', {timeout: 30000});
    return page.$eval('#status', status => ({code: status.dataset.exitCode, text: status.textContent}));
}

// Fails unless point "x y" lies inside box "x0 y0 x1 y1", widened by a margin.
function expectInside(point, box, margin, what) {
    assert.notEqual(box, 'none', `${what}: nothing changed`);
    const [x, y] = numbers(point);
    const [x0, y0, x1, y1] = numbers(box);
    assert.ok(x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin,
              `${what}: change at ${box} does not hold ${point}`);
}

async function finish(run) {
    assert.deepEqual(run.errors, [], 'console errors');
    await run.page.close();
}

test('the first frame matches the Linux picture, and Escape ends with 27 shown', async () => {
    const run = await running();
    assert.equal(await run.page.title(), 'Zerbavin');
    const first = await shot(run.page, 'first');
    let different;
    try {
        different = execFileSync('compare', ['-metric', 'AE', '-fuzz', kFuzz, first,
                                             path.join(root, 'docs/screenshot.png'), 'null:'],
                                 {stdio: ['ignore', 'pipe', 'pipe']}).toString();
    } catch (error) {
        different = error.stderr.toString();  // compare exits 1 when the pictures differ at all
    }
    assert.ok(Number(different) <= kMaxDifferentPixels,
              `${different} pixels differ by more than ${kFuzz} (at most ${kMaxDifferentPixels})`);

    await run.page.keyboard.press('Escape');
    const end = await exitCode(run.page);
    assert.equal(end.code, '27');
    assert.match(end.text, /27/);
    await finish(run);
});

test('each letter key pulls the face at its control vertex', async () => {
    const run = await running();
    await clickToFocus(run.page);
    const keys = [['a', 42], ['z', 42], ['s', 43], ['x', 43], ['c', 38], ['d', 38],
                  ['f', 10], ['v', 10], ['g', 16], ['b', 16]];
    for (const [key, vertex] of keys) {
        const before = await shot(run.page, `before_${key}`);
        await hold(run.page, `Key${key.toUpperCase()}`, 700);
        const after = await shot(run.page, `after_${key}`);
        expectInside(pixels('project', faceFile, vertex), pixels('box', before, after), 24,
                     `key ${key}`);
    }
    await finish(run);
});

test('the arrows turn only the eyes and do not scroll the page', async () => {
    const run = await running();
    await clickToFocus(run.page);
    await run.page.setViewport({width: 800, height: 400});  // the page can scroll now
    for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']) {
        const before = await shot(run.page, `before_${key}`);
        await hold(run.page, key, 400);
        const after = await shot(run.page, `after_${key}`);
        const changed = pixels('box', before, after);
        expectInside('293 214', changed, 16, key);
        expectInside('347 214', changed, 16, key);
        const [x0, y0, x1, y1] = numbers(changed);
        assert.ok(x0 > 240 && x1 < 400 && y0 > 160 && y1 < 270,
                  `${key} changed more than the eyes: ${changed}`);
    }
    assert.equal(await run.page.evaluate(() => window.scrollY), 0, 'the page scrolled');
    await finish(run);
});

test('keypad plus and minus zoom', async () => {
    const run = await running();
    await clickToFocus(run.page);
    const width = file => {
        const [x0, , x1] = numbers(pixels('lit', file, 440));
        return x1 - x0;
    };
    const start = width(await shot(run.page, 'zoom_start'));
    await hold(run.page, 'NumpadAdd', 1000);
    const near = width(await shot(run.page, 'zoom_near'));
    assert.ok(near > start + 100, `plus did not zoom in: ${start} -> ${near}`);
    await hold(run.page, 'NumpadSubtract', 2500);
    const far = width(await shot(run.page, 'zoom_far'));
    assert.ok(far < start * 2 / 3, `minus did not zoom out: ${start} -> ${far}`);
    await finish(run);
});

test('a left-button drag turns the head; moving alone does not', async () => {
    const run = await running();
    const canvas = await run.page.$eval('#canvas', c => {
        const r = c.getBoundingClientRect();
        return {x: r.left, y: r.top};
    });
    await run.page.mouse.move(canvas.x + 400, canvas.y + 350);
    const start = await shot(run.page, 'drag_start');
    for (let step = 1; step <= 8; ++step) {
        await run.page.mouse.move(canvas.x + 400 + 10 * step, canvas.y + 350);
        await frames(run.page, 1);
    }
    const moved = await shot(run.page, 'drag_moved');
    assert.equal(pixels('box', start, moved), 'none', 'moving without the button turned the head');
    await run.page.mouse.down();
    for (let step = 1; step <= 8; ++step) {
        await run.page.mouse.move(canvas.x + 480 + 10 * step, canvas.y + 350 + 4 * step);
        await frames(run.page, 1);
    }
    await run.page.mouse.up();
    const dragged = await shot(run.page, 'drag_dragged');
    assert.notEqual(pixels('box', moved, dragged), 'none', 'dragging did not turn the head');
    await finish(run);
});

test('losing focus pauses the toy without freezing the page; regaining it resumes', async () => {
    const run = await running();
    const other = await browser.newPage();
    await other.bringToFront();
    await run.page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    // Messages are taken one per loop turn: once the blur is in, no more frames come.
    await new Promise(resolve => setTimeout(resolve, 300));
    const paused = await framesPresented(run.page);
    // The page keeps answering while the program spins inactive.
    for (let i = 0; i < 5; ++i) {
        await new Promise(resolve => setTimeout(resolve, 100));
        assert.equal(await framesPresented(run.page), paused, 'frames while inactive');
    }
    await other.close();
    await run.page.bringToFront();
    await run.page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await frames(run.page, 3);
    await finish(run);
});

test('without face.dat the start-up box is shown and answering it ends with 1', async () => {
    const run = await open(noFaceServer.url);
    const box = await run.page.waitForSelector('dialog.message-box[open]', {timeout: 30000});
    assert.equal(await box.$eval('h2', h => h.textContent), 'Zerbavin');
    assert.equal(await box.$eval('p', p => p.textContent), 'Could not initialize game resources.');
    assert.deepEqual(await box.$$eval('button', buttons => buttons.map(b => b.textContent)), ['OK']);
    assert.ok(run.messages.some(m => m.includes('Could not initialize game resources.')),
              'the text did not reach the console');
    assert.equal((await run.page.$('#status[data-exit-code]')), null, 'ended before the answer');
    await box.$eval('button', button => button.click());
    const end = await exitCode(run.page);
    assert.equal(end.code, '1');
    await run.page.close();
});
