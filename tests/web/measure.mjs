// Measures the browser build in headless Chromium: first paint and first frame
// after navigation, the longest main-thread task after the first paint (from a
// trace), frames per second, the main thread's share of a core while the page is
// visible but the toy unfocused (from Chrome's performance metrics), the bytes
// the server sent (compressed) against the page's size, and console warnings.
//   node tests/web/measure.mjs [SITE_DIR] [SECONDS]
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

import {serve} from '../../scripts/web_server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.argv[2] ?? path.join(root, 'build-web/site'));
const seconds = Number(process.argv[3] ?? 10);

// The page's main-thread tasks (ThreadControllerImpl::RunTask) from a trace that began before the
// navigation, and the first paint, in ms on the trace's clock.
function mainThreadTasks(trace) {
    const events = JSON.parse(new TextDecoder().decode(trace)).traceEvents;
    const paint = events.find(e => e.name === 'firstPaint');
    const main = e => e.pid === paint.pid && e.tid === paint.tid;
    const tasks = events.filter(e => e.name === 'ThreadControllerImpl::RunTask' && e.ph === 'X' && main(e));
    return {tasks: tasks.map(e => ({start: e.ts / 1000, duration: e.dur / 1000,
                                    cpu: (e.tdur ?? e.dur) / 1000})),
            firstPaint: paint.ts / 1000};
}

const server = await serve(build);
const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'],
});
try {
    // A fresh browser's first navigation also starts its renderer: one load first,
    // as a visitor's browser that already runs (the page is not cached: it is
    // served with no-cache and fetched again).
    const warmUp = await browser.newPage();
    await warmUp.goto(server.url);
    await warmUp.waitForFunction(() => performance.getEntriesByType('paint').length > 0);
    await warmUp.close();

    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 700});
    const warnings = [];
    page.on('console', message => {
        if (['warn', 'warning', 'error'].includes(message.type())) warnings.push(message.text());
    });
    await page.tracing.start({categories: ['devtools.timeline', 'toplevel', 'blink.user_timing']});
    await page.goto(server.url);
    await page.waitForFunction(() => (window.Module?.framesPresented ?? 0) >= 1, {timeout: 60000});
    const start = await page.evaluate(() => [Module.framesPresented, performance.now()]);
    await new Promise(resolve => setTimeout(resolve, seconds * 1000));
    const end = await page.evaluate(() => [Module.framesPresented, performance.now()]);
    const trace = await page.tracing.stop();
    const {tasks, firstPaint} = mainThreadTasks(trace);
    const timing = await page.evaluate(() => {
        const paint = performance.getEntriesByType('paint').find(p => p.name === 'first-paint');
        const entries = [...performance.getEntriesByType('navigation'),
                         ...performance.getEntriesByType('resource')];
        return {firstPaint: paint ? paint.startTime : NaN, firstFrame: Module.firstFrameTime,
                sent: entries.reduce((sum, e) => sum + e.encodedBodySize, 0),
                size: entries.reduce((sum, e) => sum + e.decodedBodySize, 0)};
    });
    const afterPaint = tasks.filter(t => t.start >= firstPaint);
    const beforePaint = tasks.filter(t => t.start < firstPaint);
    const longest = afterPaint.reduce((most, t) => Math.max(most, t.duration), 0);
    // On a busy machine a task waits for a core as well: its own processor time tells.
    const longestCpu = afterPaint.reduce((most, t) => Math.max(most, t.cpu), 0);
    const fps = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);

    // Visible but unfocused: the toy is inactive and presents nothing.
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await new Promise(resolve => setTimeout(resolve, 1000));
    const busy = async () => (await session.send('Performance.getMetrics')).metrics
        .find(m => m.name === 'TaskDuration').value;
    const idleStart = [await busy(), Date.now()];
    await new Promise(resolve => setTimeout(resolve, seconds * 1000));
    const idle = (await busy() - idleStart[0]) / ((Date.now() - idleStart[1]) / 1000);

    console.log(`first paint ${timing.firstPaint.toFixed(0)} ms after navigation; first frame ` +
                `${timing.firstFrame.toFixed(0)} ms`);
    console.log(`longest main-thread task after the first paint ${longest.toFixed(0)} ms ` +
                `(most processor time in one: ${longestCpu.toFixed(0)} ms) ` +
                `(${afterPaint.length} tasks); before it ${beforePaint.length} tasks, longest ` +
                `${beforePaint.reduce((most, t) => Math.max(most, t.duration), 0).toFixed(0)} ms`);
    console.log(`${fps.toFixed(1)} frames/s over ${seconds} s`);
    console.log(`unfocused: main thread busy ${(idle * 100).toFixed(1)}% of a core`);
    console.log(`sent ${(timing.sent / 1024).toFixed(0)} KiB for ${(timing.size / 1024).toFixed(0)} KiB ` +
                `of page and program`);
    console.log(`console warnings and errors: ${warnings.length ? warnings.join(' | ') : 'none'}`);
} finally {
    await browser.close();
    server.close();
}
