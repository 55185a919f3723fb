// The browser build's figures: node bench.mjs BUILD_WEB
//   the download (wasm and JavaScript, raw and gzipped), the load to the
//   first frame in headless Chromium, and a tick with its composition and
//   upload to the canvas over a board played by the game's auto-move.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { Probe, launch, openGame, serve, sleep, waitProbe } from './harness.mjs';

const buildWeb = process.argv[2];
if (!buildWeb) throw new Error('usage: bench.mjs BUILD_WEB');

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
let raw = 0, gz = 0;
for (const name of ['index.html', 'qeb-tolvan.js', 'qeb-tolvan.wasm']) {
  const bytes = fs.readFileSync(path.join(buildWeb, name));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += packed;
  console.log(`web_size ${name}: ${kb(bytes.length)} raw, ${kb(packed)} gzipped`);
}
console.log(`web_size total: ${kb(raw)} raw, ${kb(gz)} gzipped (target under 500 KB gzipped)`);

const server = await serve(buildWeb);
const chromium = await launch();
try {
  const loads = [];
  for (let i = 0; i < 5; i++) {
    const page = await openGame(chromium.browser, server.url);
    loads.push(await page.evaluate(() => Module.qebPage.firstFrameMs));
    await page.close();
  }
  const mean = loads.reduce((a, b) => a + b, 0) / loads.length;
  console.log(`web_first_frame_ms: mean ${mean.toFixed(1)}, worst ${Math.max(...loads).toFixed(1)} over ${loads.length} loads (target under 300)`);

  const page = await openGame(chromium.browser, server.url);
  await page.keyboard.press('Enter');
  await waitProbe(page, Probe.Page, 0, 5000);
  await page.keyboard.press('KeyM');  // auto-move: the paddle follows the ball
  await page.keyboard.press('Space');
  await page.evaluate(() => Module._qeb_web_reset_tick_stats());
  const seconds = Number(process.env.QEB_WEB_BENCH_SECONDS || 15);
  await sleep(seconds * 1000);
  const stat = (i) => page.evaluate((w) => Module._qeb_web_tick_stat(w), i);
  const [ticks, meanMs, worstMs, interval, p99] = [await stat(0), await stat(1), await stat(2), await stat(3), await stat(4)];
  // The browser's clock counts in steps of 0.1 ms. The worst is one tick:
  // on a shared machine often one where the page's thread was put aside.
  console.log(`web_tick_ms: mean ${meanMs.toFixed(3)}, 99th percentile ${p99.toFixed(3)}, worst ${worstMs.toFixed(3)} over ${ticks} ticks of board ${await page.evaluate(() => Module._qeb_web_probe(8))} (target under 2)`);
  console.log(`web_timer1_mean_interval_ms: ${interval.toFixed(2)}`);
} finally {
  await chromium.close();
  await server.close();
}
