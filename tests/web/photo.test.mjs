// The page's "Your photo" in headless Chromium: a real portrait taken from a
// fake camera and from a chosen file restarts the toy wearing that face, with
// its eyes and mouth corners where the toy's eyes and mouth-corner control
// points show; the way back to the shipped face; the failures in plain words;
// and no request leaving the page's own origin.
// Environment: WEB_BUILD (the built page), OUT_DIR (where screenshots are kept).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, mkdtempSync, readFileSync} from 'node:fs';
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
const portrait = path.join(here, 'photo/astronaut.jpg');
const outDir = process.env.OUT_DIR ?? path.join(root, 'build-web/test-shots');
mkdirSync(outDir, {recursive: true});
// Chromium's fake camera plays an MJPEG file: a single JPEG is a one-frame one.
const cameraFile = path.join(outDir, 'camera.mjpeg');
copyFileSync(portrait, cameraFile);

// The detector on the toy's picture against where the toy puts the features.
const kMaxDistance = 8;

let browser;
let server;

const kCamera = ['--use-fake-device-for-media-stream', `--use-file-for-fake-video-capture=${cameraFile}`];

function launch(extra, name) {
    return puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        userDataDir: path.join(outDir, `profile-photo-${name}-${process.pid}`),
        args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--no-first-run', '--disable-quic', ...extra],
    });
}

before(async () => {
    server = await serve(process.env.WEB_BUILD ?? path.join(root, 'build-web/site'));
    // Camera prompts answered "Allow".
    browser = await launch([...kCamera, '--use-fake-ui-for-media-stream'], 'allowing');
});

after(async () => {
    await browser?.close();
    server?.close();
});

// Where a point of the scene shows in the start-up view (as pixels.py's
// project: turned 180 degrees about y, 50 units away, 45-degree lens, 640x480).
function project(x, y, z) {
    const top = 10 * Math.tan(45 * Math.PI / 360);
    const right = top * 640 / 480;
    const depth = z + 50;
    return [(1 + (10 / right) * -x / depth) * 320, (1 - (10 / top) * y / depth) * 240];
}

function projectVertex(index) {
    return execFileSync('python3', [pixelsTool, 'project', faceFile, String(index)])
        .toString().trim().split(' ').map(Number);
}

// A page in its own tab, each request it makes recorded.
async function open(context = browser) {
    const page = await context.newPage();
    await page.setViewport({width: 800, height: 900});
    const errors = [];
    const requests = [];
    page.on('console', message => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', error => errors.push(error.message));
    page.on('request', request => requests.push(request.url()));
    await page.goto(server.url);
    await frames(page);
    return {page, errors, requests};
}

async function frames(page, count = 3) {
    await page.waitForFunction(() => typeof Module !== 'undefined', {timeout: 30000});
    const start = await page.evaluate(() => Module.framesPresented ?? 0);
    await page.waitForFunction(n => (Module.framesPresented ?? 0) >= n, {timeout: 60000}, start + count);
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

// Marks the running program, so that a restart shows as a new one.
async function markRunning(page) {
    await page.evaluate(() => { window.zerbavinTestBefore = Module; });
}

// Waits for the restart a new face brings, then for the new program's first
// frames; a failure said on the page ends the wait with its words.
async function restarted(page) {
    const said = await page.waitForFunction(() => {
        const line = document.getElementById('photo-message');
        if (line && line.dataset.kind === 'error') return line.textContent;
        return window.Module !== window.zerbavinTestBefore && (Module.framesPresented ?? 0) >= 3 && 'started';
    }, {timeout: 120000}).then(handle => handle.jsonValue());
    assert.equal(said, 'started', 'the page said');
    await frames(page);
}

// The photo line's text once a step has ended, in failure or success.
async function message(page, what) {
    try {
        await page.waitForFunction(() => {
            const line = document.getElementById('photo-message');
            return line && (line.dataset.kind === 'error' || line.dataset.kind === 'done');
        }, {timeout: 60000});
    } catch (error) {
        const text = await page.$eval('#photo-message', line => line.textContent).catch(() => '?');
        throw new Error(`${what}: no end to "${text}"`);
    }
    return page.$eval('#photo-message', line => line.textContent);
}

async function chooseFile(page, file) {
    await page.click('#photo-start');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#photo-choose')]);
    await chooser.accept([file]);
}

async function takeFromCamera(page) {
    await page.click('#photo-start');
    await page.click('#photo-camera');
    await page.waitForSelector('#photo-take:not([hidden])', {timeout: 30000});
    await page.click('#photo-take');
}

function distance(a, b) {
    return Math.hypot(a[0] - b[0], a[1] - b[1]);
}

// The page's face finder on an image file: the number of faces and, for the
// largest, its 68 points as x, y pairs in the image's pixels.
async function findPoints(page, file, type) {
    const bytes = readFileSync(file).toString('base64');
    return page.evaluate(async ([data, mime]) => {
        const image = new Image();
        image.src = `data:${mime};base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        canvas.getContext('2d').drawImage(image, 0, 0);
        const found = await ZerbavinFaceFinder.find(canvas);
        return {count: found.count, points: found.points ? Array.from(found.points) : null};
    }, [bytes, type]);
}

// The face finder on a screenshot of the toy: the number of faces and, for
// the largest, its eye centres and mouth corners in canvas pixels.
async function detect(page, file) {
    const found = await findPoints(page, file, 'image/png');
    if (!found.points) return {count: 0};
    const p = i => [found.points[2 * i], found.points[2 * i + 1]];
    const mean = (from, to) => {
        let x = 0, y = 0;
        for (let i = from; i < to; ++i) { x += p(i)[0]; y += p(i)[1]; }
        return [x / (to - from), y / (to - from)];
    };
    return {count: found.count, eyes: [mean(36, 42), mean(42, 48)], mouth: [p(48), p(54)]};
}

// The detector finds one face on the toy's first frame, with the photo's eyes
// on the toy's eyes and its mouth corners on control vertices 38 and 83.
async function expectFaceInPlace(t, page, name) {
    const file = await shot(page, name);
    const face = await detect(page, file);
    assert.equal(face.count, 1, `${name}: faces found on the toy`);
    const expected = {
        eyes: [project(-2.6, 2.5, 6.0), project(2.6, 2.5, 6.0)].sort((a, b) => a[0] - b[0]),
        mouth: [projectVertex(38), projectVertex(83)].sort((a, b) => a[0] - b[0]),
    };
    const distances = [];
    for (const what of ['eyes', 'mouth']) {
        for (let side = 0; side < 2; ++side) {
            const found = face[what][side];
            const there = expected[what][side];
            distances.push(distance(found, there).toFixed(1));
            assert.ok(distance(found, there) <= kMaxDistance,
                      `${name}: ${what} ${side} found at ${found.map(Math.round)}, ` +
                      `expected at ${there.map(Math.round)}`);
        }
    }
    t?.diagnostic(`${name}: eyes and mouth corners ${distances.join(', ')} px from their places`);
    return file;
}

function expectOwnOrigin(requests) {
    const origin = new URL(server.url).origin;
    assert.ok(requests.some(url => url.endsWith('/photo/mediapipe/face_mesh_solution_packed_assets.data')),
              'the face finder\'s model was not among the requests recorded');
    const elsewhere = requests.filter(url => !url.startsWith('data:') && !url.startsWith('blob:') &&
                                             new URL(url).origin !== origin);
    assert.deepEqual(elsewhere, [], 'requests leaving the page\'s origin');
}

// The 468-to-68 table against dlib's own 68 points on the same portrait
// (astronaut-dlib68.txt): each group of points close on average, none far.
test('the mesh\'s 68 points lie where dlib puts them on a real portrait', async () => {
    const run = await open();
    const {points} = await findPoints(run.page, portrait, 'image/jpeg');
    const dlib = readFileSync(path.join(here, 'photo/astronaut-dlib68.txt'), 'utf8').trim().split('\n')
        .map(line => line.split(' ').map(Number));
    assert.equal(dlib.length, 68);
    // [group, first, end, mean at most, each at most] in pixels; eye corners 60 px apart.
    const groups = [['jaw', 0, 17, 4, 8], ['brows', 17, 27, 3, 5], ['nose', 27, 36, 2.5, 5],
                    ['eyes', 36, 48, 2.5, 4], ['lips', 48, 68, 2.5, 5]];
    for (const [group, first, end, meanMost, eachMost] of groups) {
        const distances = [];
        for (let i = first; i < end; ++i)
            distances.push(distance([points[2 * i], points[2 * i + 1]], dlib[i]));
        const mean = distances.reduce((a, b) => a + b) / distances.length;
        const worst = Math.max(...distances);
        assert.ok(mean <= meanMost && worst <= eachMost,
                  `${group}: mean ${mean.toFixed(1)} px, worst ${worst.toFixed(1)} px ` +
                  `(point ${first + distances.indexOf(worst)})`);
    }
    await run.page.close();
});

test('a picture from the camera restarts the toy with that face', async t => {
    const run = await open();
    await markRunning(run.page);
    await takeFromCamera(run.page);
    await restarted(run.page);
    await expectFaceInPlace(t, run.page, 'photo_camera');
    expectOwnOrigin(run.requests);
    assert.deepEqual(run.errors, [], 'console errors');
    await run.page.close();
});

test('a chosen file restarts the toy with that face, Play again and a reload keep it, and the shipped face comes back',
     async t => {
    const run = await open();
    const shipped = await shot(run.page, 'photo_shipped');
    await markRunning(run.page);
    await chooseFile(run.page, portrait);
    await restarted(run.page);
    const photo = await expectFaceInPlace(t, run.page, 'photo_file');
    assert.notEqual(execFileSync('python3', [pixelsTool, 'differ', shipped, photo]).toString().trim(), '0');

    // Play again keeps the photo's face.
    await run.page.focus('#canvas');
    await run.page.keyboard.press('Escape');
    const again = await run.page.waitForSelector('#actions button', {visible: true, timeout: 30000});
    assert.equal(await again.evaluate(b => b.textContent), 'Play again');
    await again.click();
    await run.page.waitForFunction(() => !document.querySelector('#status[data-exit-code]'));
    await frames(run.page);
    const replayed = await shot(run.page, 'photo_again');
    assert.equal(execFileSync('python3', [pixelsTool, 'differ', photo, replayed]).toString().trim(), '0',
                 'Play again lost the face');

    // So does a reload of the tab, which says where the face comes from.
    await run.page.reload();
    await frames(run.page);
    const reloaded = await shot(run.page, 'photo_reloaded');
    assert.equal(execFileSync('python3', [pixelsTool, 'differ', photo, reloaded]).toString().trim(), '0',
                 'a reload lost the face');
    assert.equal(await run.page.$eval('#photo-message', line => line.textContent),
                 'The face from your photo is on the toy now. It is kept in this browser tab only.');

    await markRunning(run.page);
    await run.page.click('#photo-back');
    await restarted(run.page);
    const back = await shot(run.page, 'photo_back');
    assert.equal(execFileSync('python3', [pixelsTool, 'differ', shipped, back]).toString().trim(), '0',
                 'the shipped face did not come back');
    assert.equal(await run.page.$eval('#photo-back', button => button.hidden), true);
    expectOwnOrigin(run.requests);
    assert.deepEqual(run.errors, [], 'console errors');
    await run.page.close();
});

test('of several faces the largest is taken, and the page says so', async () => {
    const scratch = mkdtempSync(path.join(tmpdir(), 'zerbavin-photo-'));
    const two = path.join(scratch, 'two.png');
    execFileSync('convert', [portrait, '(', portrait, '-resize', '60%', ')', '-background', 'white',
                             '-gravity', 'center', '+append', two]);
    const run = await open();
    await markRunning(run.page);
    await chooseFile(run.page, two);
    await restarted(run.page);
    assert.equal(await run.page.$eval('#photo-message', line => line.textContent),
                 '2 faces were found: the largest one is on the toy now.');
    await expectFaceInPlace(null, run.page, 'photo_two');
    await run.page.close();
});

test('a tab whose storage is full still gets the face for this start', async () => {
    // Storage answers as a full one does (the quota error), for this page only.
    const run = await open({newPage: async () => {
        const p = await browser.newPage();
        await p.evaluateOnNewDocument(() => {
            Storage.prototype.setItem = function() {
                throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            };
        });
        return p;
    }});
    const shipped = await shot(run.page, 'photo_full_shipped');
    await markRunning(run.page);
    await chooseFile(run.page, portrait);
    await restarted(run.page);
    const photo = await shot(run.page, 'photo_full');
    assert.notEqual(execFileSync('python3', [pixelsTool, 'differ', shipped, photo]).toString().trim(), '0',
                    'the face did not change');
    assert.match(await run.page.$eval('#photo-message', line => line.textContent),
                 /cannot keep it: starting again brings back the shipped face\.$/);
    assert.deepEqual(run.errors, [], 'console errors');
    await run.page.close();
});

test('failures are told in plain words and leave the toy as it was', async () => {
    const scratch = mkdtempSync(path.join(tmpdir(), 'zerbavin-photo-'));
    const tiny = path.join(scratch, 'tiny.png');
    execFileSync('convert', [portrait, '-resize', '35%', tiny]);
    // A second browser whose permission prompts are answered "Block".
    const refusing = await launch([...kCamera, '--deny-permission-prompts'], 'refusing');
    // And one with no camera at all.
    const cameraless = await launch(['--use-fake-ui-for-media-stream'], 'cameraless');
    const cases = [
        {name: 'no face', act: page => chooseFile(page, path.join(root, 'data/textures/font.png')),
         expect: /^No face found in the picture\./},
        {name: 'not a picture', act: page => chooseFile(page, faceFile),
         expect: /^"face\.dat" is not a picture this browser can read\.$/},
        {name: 'face too small', act: page => chooseFile(page, tiny), expect: /^The face is too small/},
        {name: 'camera refused', context: refusing, act: page => takeFromCamera(page),
         expect: /^The camera was refused\./},
        {name: 'no camera', context: cameraless, act: page => takeFromCamera(page),
         expect: /^No camera was found\./},
    ];
    for (const c of cases) {
        const run = await open(c.context);
        await c.act(run.page).catch(() => {});  // the camera's button never shows when refused
        const text = await message(run.page, c.name);
        assert.match(text, c.expect, c.name);
        assert.equal(await run.page.$eval('#photo-back', button => button.hidden), true, c.name);
        await frames(run.page);  // still the same toy, running
        assert.deepEqual(run.errors, [], `${c.name}: console errors`);
        await run.page.close();
    }
    await refusing.close();
    await cameraless.close();
});
