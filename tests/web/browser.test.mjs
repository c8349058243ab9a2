// The browser build in headless Chromium: the first frame against the Linux
// picture, every control, the end of the program and the start-up failure box;
// the page on a phone and a sharp desktop, touch and on-screen controls, failures
// in plain words, the browser's own keys.
// Environment: WEB_BUILD (the built page), WEB_NO_FACE (the same page without
// models/face.dat), OUT_DIR (where screenshots are kept).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync} from 'node:fs';
import {tmpdir} from 'node:os';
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

// Opens the page; console errors are collected. `prepare` runs before the navigation.
async function open(url = server.url, viewport = {width: 800, height: 700}, prepare = null) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    if (prepare) await prepare(page);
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

async function running(url, viewport) {
    const run = await open(url, viewport);
    await frames(run.page, 2);
    return run;
}

// The canvas in CSS pixels (scale 1) or the device's (scale devicePixelRatio).
async function shot(page, name, scale = 1) {
    await frames(page, 2);
    const file = path.join(outDir, `${name}.png`);
    const box = await page.$eval('#canvas', canvas => {
        const r = canvas.getBoundingClientRect();
        return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    const ratio = await page.evaluate(() => devicePixelRatio);
    await page.screenshot({path: file, clip: {...box, scale: scale / ratio}});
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

    const progress = await run.page.$eval('#progress', bar => [bar.value, bar.max]);
    assert.equal(progress[0], progress[1], 'the progress bar did not reach its end');
    assert.ok(progress[1] > 1000000, `the progress bar counts ${progress[1]} bytes, not all downloads`);

    await run.page.keyboard.press('Escape');
    const end = await exitCode(run.page);
    assert.equal(end.code, '27');
    assert.match(end.text, /27/);
    // Play again: a fresh program on a fresh canvas, with the keyboard.
    const again = await run.page.waitForSelector('#actions button', {visible: true});
    assert.equal(await again.evaluate(b => b.textContent), 'Play again');
    await again.click();
    await run.page.waitForFunction(() => !document.querySelector('#status[data-exit-code]'));
    await frames(run.page, 3);
    assert.ok(await run.page.$eval('#veil', veil => veil.classList.contains('gone')),
              'the status still covers the picture');
    await clickToFocus(run.page);
    await run.page.keyboard.press('Escape');
    assert.equal((await exitCode(run.page)).code, '27');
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
    // What standard error says on the desktop, the page shows under the picture.
    const lines = await run.page.$$eval('#log li', items => items.map(item => item.textContent));
    assert.ok(lines.some(line => line.includes('data/models/face.dat')),
              `the asset's line is not on the page: ${JSON.stringify(lines)}`);
    assert.equal((await run.page.$('#status[data-exit-code]')), null, 'ended before the answer');
    await box.$eval('button', button => button.click());
    const end = await exitCode(run.page);
    assert.equal(end.code, '1');
    await run.page.close();
});

const kPhone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const kDesktop = {width: 800, height: 700, deviceScaleFactor: 2};


async function centre(page, selector) {
    return page.$eval(selector, element => {
        const r = element.getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    });
}

const kNarrowPhone = {width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

for (const [name, viewport] of [['phone', kPhone], ['narrow phone', kNarrowPhone],
                                ['desktop', kDesktop]]) {
    test(`${name}: nothing overflows and the drawing buffer has the device's pixels`, async () => {
        const run = await running(server.url, viewport);
        const layout = await run.page.evaluate(() => {
            const canvas = document.getElementById('canvas');
            const box = canvas.getBoundingClientRect();
            const outside = [...document.querySelectorAll('body *')]
                .filter(e => e.getClientRects().length > 0)
                .filter(e => e.getBoundingClientRect().right > innerWidth + 0.5 ||
                             e.getBoundingClientRect().left < -0.5)
                .map(e => e.id || e.textContent.slice(0, 20));
            return {scroll: document.documentElement.scrollWidth, width: innerWidth, outside,
                    css: [box.width, box.height], buffer: [canvas.width, canvas.height],
                    ratio: devicePixelRatio};
        });
        await run.page.screenshot({path: path.join(outDir, `layout_${name.replace(' ', '_')}.png`), fullPage: true});
        assert.equal(layout.scroll, layout.width, 'the page scrolls sideways');
        assert.deepEqual(layout.outside, [], 'elements reach past the edges');
        assert.ok(Math.abs(layout.css[0] / layout.css[1] - 4 / 3) < 0.01, `not 4:3: ${layout.css}`);
        assert.deepEqual(layout.buffer, layout.css.map(v => Math.round(v * layout.ratio)),
                         `buffer ${layout.buffer} for ${layout.css} CSS pixels at ${layout.ratio}`);
        if (name === 'desktop') assert.ok(layout.buffer[0] >= 1280, `buffer ${layout.buffer}`);
        await finish(run);
    });
}

test('phone: a finger drag turns the head; a tap does not', async () => {
    const run = await running(server.url, kPhone);
    const canvas = await run.page.$eval('#canvas', c => {
        const r = c.getBoundingClientRect();
        return {x: r.left, y: r.top, width: r.width};
    });
    const start = await shot(run.page, 'touch_start');
    await run.page.touchscreen.tap(canvas.x + canvas.width * 0.8, canvas.y + 40);
    const tapped = await shot(run.page, 'touch_tapped');
    assert.equal(pixels('box', start, tapped), 'none', 'a tap turned the head');
    const finger = await run.page.touchscreen.touchStart(canvas.x + 60, canvas.y + 150);
    for (let step = 1; step <= 8; ++step) {
        await finger.move(canvas.x + 60 + 12 * step, canvas.y + 150 + 3 * step);
        await frames(run.page, 1);
    }
    await finger.end();
    const dragged = await shot(run.page, 'touch_dragged');
    assert.notEqual(pixels('box', tapped, dragged), 'none', 'dragging did not turn the head');
    await finish(run);
});

test('phone: every on-screen control, held, changes the picture; a pinch zooms', async () => {
    const run = await running(server.url, kPhone);
    const codes = await run.page.$$eval('#pad button[data-code]', bs => bs.map(b => b.dataset.code));
    assert.equal(codes.length, 16, `controls: ${codes}`);
    let before = await shot(run.page, 'pad_start');
    for (const code of codes) {
        const at = await centre(run.page, `#pad button[data-code="${code}"]`);
        const finger = await run.page.touchscreen.touchStart(at.x, at.y);
        await new Promise(resolve => setTimeout(resolve, 500));
        await finger.end();
        const after = await shot(run.page, `pad_${code}`);
        assert.notEqual(pixels('box', before, after), 'none', `${code} changed nothing`);
        before = after;
    }
    const stage = await centre(run.page, '#canvas');
    const rows = await run.page.$eval('#canvas', c => Math.round(c.getBoundingClientRect().height * 440 / 480));
    const width = file => {
        const [x0, , x1] = numbers(pixels('lit', file, rows));
        return x1 - x0;
    };
    const spread = await width(await shot(run.page, 'pinch_start'));
    const one = await run.page.touchscreen.touchStart(stage.x - 20, stage.y);
    const two = await run.page.touchscreen.touchStart(stage.x + 20, stage.y);
    for (let step = 1; step <= 6; ++step) {
        await one.move(stage.x - 20 - 20 * step, stage.y);
        await two.move(stage.x + 20 + 20 * step, stage.y);
        await frames(run.page, 1);
    }
    await one.end();
    await two.end();
    const pinched = await width(await shot(run.page, 'pinch_end'));
    assert.ok(pinched > spread, `a pinch did not zoom in: ${spread} -> ${pinched}`);
    await finish(run);
});

test('the main-row plus and the wheel zoom in, minus and the wheel back zoom out', async () => {
    const run = await running();
    await clickToFocus(run.page);
    const width = async name => {
        const [x0, , x1] = numbers(pixels('lit', await shot(run.page, name), 440));
        return x1 - x0;
    };
    const stage = await centre(run.page, '#canvas');
    const cases = [
        ['Equal', async () => hold(run.page, 'Equal', 400), +1],
        ['Minus', async () => hold(run.page, 'Minus', 400), -1],
        ['wheel up', async () => {
            await run.page.mouse.move(stage.x, stage.y);
            for (let i = 0; i < 3; ++i) await run.page.mouse.wheel({deltaY: -120});
            await new Promise(resolve => setTimeout(resolve, 600));
        }, +1],
        ['wheel down', async () => {
            for (let i = 0; i < 3; ++i) await run.page.mouse.wheel({deltaY: 120});
            await new Promise(resolve => setTimeout(resolve, 600));
        }, -1],
    ];
    let last = await width('wheel_start');
    for (const [what, act, direction] of cases) {
        await act();
        const now = await width(`zoom_${what.replace(' ', '_')}`);
        assert.ok((now - last) * direction > 20, `${what}: ${last} -> ${now}`);
        last = now;
    }
    assert.equal(await run.page.evaluate(() => window.scrollY), 0, 'the wheel scrolled the page');
    await finish(run);
});

// Each case: what is broken, how, and what the page must then say.
const kFailures = [
    ...['zerbavin.js', 'zerbavin.wasm', 'zerbavin.data', 'zerbavin-page.js', 'zerbavin-controls.js',
        'page.css'].map(file => [`404 of ${file}`, {missing: file}, new RegExp(`${file.replace('.', '\\.')}.*404`)]),
    ['file://', {url: `file://${path.resolve(process.env.WEB_BUILD ?? path.join(root, 'build-web/site'))}/index.html`},
     /web server.*scripts\/web\.sh serve/],
    ['no WebGL', {prepare: page => page.evaluateOnNewDocument(() => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
            return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
        };
    })}, /WebGL/],
];

// The built page less one file (and its gzipped copy): links to all the others.
function siteWithout(missing) {
    const site = path.resolve(process.env.WEB_BUILD ?? path.join(root, 'build-web/site'));
    const copy = mkdtempSync(path.join(tmpdir(), 'zerbavin-site-'));
    for (const name of readdirSync(site)) {
        if (name !== missing && name !== `${missing}.gz`) symlinkSync(path.join(site, name), path.join(copy, name));
    }
    return copy;
}

for (const [what, how, message] of kFailures) {
    test(`a failure is said in plain words: ${what}`, async () => {
        const copy = how.missing ? siteWithout(how.missing) : null;
        const partial = copy ? await serve(copy) : null;
        try {
            const run = await open(how.url ?? partial?.url ?? server.url, undefined, how.prepare);
            await run.page.waitForFunction(
                re => new RegExp(re).test(document.getElementById('status').textContent),
                {timeout: 5000}, message.source);
            await run.page.close();
        } finally {
            partial?.close();
            if (copy) rmSync(copy, {recursive: true});
        }
    });
}

test('a lost WebGL context is said, with a reload button', async () => {
    const run = await running();
    await run.page.evaluate(() => document.getElementById('canvas').getContext('webgl')
        .getExtension('WEBGL_lose_context').loseContext());
    await run.page.waitForFunction(() => /WebGL/.test(document.getElementById('status').textContent),
                                   {timeout: 5000});
    assert.deepEqual(await run.page.$$eval('#actions button', bs => bs.map(b => b.textContent)),
                     ['Reload']);
    await run.page.close();
});

test('a key held while the tab is switched away does not act after the return', async () => {
    const run = await running();
    await clickToFocus(run.page);
    await run.page.keyboard.down('KeyV');
    await new Promise(resolve => setTimeout(resolve, 300));
    const other = await browser.newPage();
    await other.bringToFront();
    await run.page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
    await other.close();
    await run.page.bringToFront();
    // V was let go in the other tab: its key-up never reaches this page.
    await run.page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
    await frames(run.page, 3);
    const back = await shot(run.page, 'held_back');
    await new Promise(resolve => setTimeout(resolve, 500));
    const later = await shot(run.page, 'held_later');
    assert.equal(pixels('box', back, later), 'none', 'the lip kept moving');
    await finish(run);
});

test('the browser keeps its own keys; the page takes only the toy\'s and the scrolling ones', async () => {
    const run = await running();
    await clickToFocus(run.page);
    await run.page.evaluate(() => {
        window.prevented = {};
        window.addEventListener('keydown', event => {
            window.prevented[event.code + (event.ctrlKey ? '+ctrl' : '') + (event.altKey ? '+alt' : '')] =
                event.defaultPrevented;
        });
    });
    const cases = [
        [['Control', 'KeyR'], 'KeyR+ctrl', false], [['F5'], 'F5', false],
        [['Control', 'KeyL'], 'KeyL+ctrl', false], [['Control', 'KeyF'], 'KeyF+ctrl', false],
        [['Control', 'Equal'], 'Equal+ctrl', false], [['Alt', 'ArrowLeft'], 'ArrowLeft+alt', false],
        [['F11'], 'F11', false], [['F12'], 'F12', false],
        [['ArrowUp'], 'ArrowUp', true], [['Space'], 'Space', true], [['KeyA'], 'KeyA', true],
        [['NumpadAdd'], 'NumpadAdd', true], [['Equal'], 'Equal', true],
    ];
    for (const [keys, seen, prevented] of cases) {
        for (const key of keys) await run.page.keyboard.down(key);
        for (const key of [...keys].reverse()) await run.page.keyboard.up(key);
        const result = await run.page.evaluate(k => window.prevented[k], seen);
        assert.equal(result, prevented, `${keys.join('+')}: default ${prevented ? 'not ' : ''}prevented`);
    }
    await run.page.keyboard.press('Tab');
    assert.notEqual(await run.page.evaluate(() => document.activeElement.id), 'canvas',
                    'Tab did not move the focus on');
    await finish(run);
});

test('full screen enlarges the sharp picture; Escape there leaves full screen, not the toy', async () => {
    const run = await running(server.url, {width: 1024, height: 768});
    await clickToFocus(run.page);
    await run.page.click('#fullscreen');
    await run.page.waitForFunction(() => document.fullscreenElement?.id === 'toy');
    await frames(run.page, 3);
    const buffer = await run.page.$eval('#canvas', c => [c.width, c.getBoundingClientRect().width]);
    assert.ok(buffer[0] > 640 && buffer[0] === Math.round(buffer[1]), `buffer ${buffer}`);
    await run.page.focus('#canvas');
    await run.page.keyboard.press('Escape');
    await frames(run.page, 5);
    assert.equal(await run.page.$('#status[data-exit-code]'), null, 'Escape in full screen ended the toy');
    await run.page.evaluate(() => document.exitFullscreen());
    await run.page.waitForFunction(() => !document.fullscreenElement);
    await run.page.keyboard.press('Escape');
    assert.equal((await exitCode(run.page)).code, '27');
    await finish(run);
});

test('starting the toy again while it runs ends it first and gives the new one other files', async () => {
    const run = await running();
    const before = await shot(run.page, 'restart_before');
    // A plain green face texture, written over the shipped one.
    await run.page.evaluate(async () => {
        const canvas = document.createElement('canvas');
        canvas.width = canvas.height = 64;
        const context = canvas.getContext('2d');
        context.fillStyle = '#00ff00';
        context.fillRect(0, 0, 64, 64);
        const png = await new Promise(resolve => canvas.toBlob(resolve, 'image/png'));
        window.ends = [];
        zerbavinPage.onEnd.push(code => window.ends.push(code));
        await zerbavinStart({files: {'data/textures/face.png': new Uint8Array(await png.arrayBuffer())}});
    });
    assert.deepEqual(await run.page.evaluate(() => window.ends), [0], 'the running toy did not end with 0');
    await frames(run.page, 3);
    const after = await shot(run.page, 'restart_after');
    assert.notEqual(pixels('box', before, after), 'none', 'the new face texture is not drawn');
    // A cheek, lit: green now, skin-coloured (red above green) before.
    const cheek = file => numbers(execFileSync('convert', [file, '-crop', '10x10+296+250', '+repage',
        '-format', '%[fx:mean.r] %[fx:mean.g]', 'info:']).toString().trim());
    const [red, green] = cheek(after);
    const [redBefore, greenBefore] = cheek(before);
    assert.ok(redBefore > greenBefore, `the cheek was not skin-coloured: ${redBefore} ${greenBefore}`);
    assert.ok(green > red, `the cheek is not green: ${red} ${green}`);
    await finish(run);
});
