// Measures the browser build in headless Chromium: time from navigation to the
// first presented frame, the longest stretch the page's main thread was busy
// (a long task), and frames per second over a stretch of running.
//   node tests/web/measure.mjs [BUILD_DIR] [SECONDS]
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

import {serve} from '../../scripts/web_server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.argv[2] ?? path.join(root, 'build-web/site'));
const seconds = Number(process.argv[3] ?? 10);

const server = await serve(build);
const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'],
});
try {
    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 700});
    await page.evaluateOnNewDocument(() => {
        window.longestTask = 0;
        new PerformanceObserver(list => {
            for (const task of list.getEntries()) {
                window.longestTask = Math.max(window.longestTask, task.duration);
            }
        }).observe({type: 'longtask', buffered: true});
    });
    await page.goto(server.url);
    await page.waitForFunction(() => (window.Module?.framesPresented ?? 0) >= 1, {timeout: 60000});
    const first = await page.evaluate(() => Module.firstFrameTime);
    const start = await page.evaluate(() => [Module.framesPresented, performance.now()]);
    await new Promise(resolve => setTimeout(resolve, seconds * 1000));
    const end = await page.evaluate(() => [Module.framesPresented, performance.now()]);
    const fps = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
    const longest = await page.evaluate(() => window.longestTask);
    console.log(`first frame ${first.toFixed(0)} ms after navigation; longest task ` +
                `${longest.toFixed(0)} ms; ${fps.toFixed(1)} frames/s over ${seconds} s`);
} finally {
    await browser.close();
    server.close();
}
