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

// CPU use of the browser's renderers and of its GPU process over the given
// seconds, in percent of one core. Chromium names its processes; their time
// is read from /proc to the nanosecond (Chromium's own figure counts in
// steps of 10 ms, too coarse for an idle page), from Chromium where /proc
// cannot be read. Only the processes alive at both ends count: the renderer
// of a page just closed may still be going away at the first and gone at
// the second.
function procSeconds(pid) {
  try {
    let ns = 0;
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    }
    return ns / 1e9;
  } catch {
    return null;
  }
}
async function cpuOver(browser, seconds) {
  const cdp = await browser.target().createCDPSession();
  const sample = async () => {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    return new Map(processInfo.filter((p) => p.type === 'renderer' || p.type === 'GPU')
      .map((p) => [p.id, { type: p.type, time: procSeconds(p.id) ?? p.cpuTime }]));
  };
  const a = await sample();
  await sleep(seconds * 1000);
  const b = await sample();
  await cdp.detach();
  let renderer = 0, gpu = 0;
  for (const [id, p] of b) {
    const before = a.get(id);
    if (!before) continue;
    if (p.type === 'GPU') gpu += p.time - before.time; else renderer += p.time - before.time;
  }
  const pct = (x) => (100 * x) / seconds;
  return { renderer: pct(renderer), gpu: pct(gpu), both: pct(renderer + gpu) };
}
const timesBlank = (c, blank) => c.both / Math.max(blank.both, 1e-3);
const cpuText = (c) => `${c.both.toFixed(2)}% (renderer ${c.renderer.toFixed(2)}%, GPU ${c.gpu.toFixed(2)}%)`;

const server = await serve(buildWeb);
const chromium = await launch();
try {
  // The page's cost beside a blank page's, in this same browser, one page
  // open at a time.
  const cpuSeconds = Number(process.env.QEB_WEB_CPU_SECONDS || 10);
  const blankPage = await chromium.browser.newPage();
  await blankPage.goto('about:blank');
  await sleep(1000);
  const blank = await cpuOver(chromium.browser, cpuSeconds);
  await blankPage.close();
  const titlePage = await openGame(chromium.browser, server.url);
  // The first seconds of a page are its loading: the wasm compiled again
  // in the background for speed, the world table looked for.
  await sleep(5000);
  const title = await cpuOver(chromium.browser, cpuSeconds);
  await titlePage.close();
  console.log(`web_cpu blank page: ${cpuText(blank)}`);
  console.log(`web_cpu title page: ${cpuText(title)}, ${timesBlank(title, blank).toFixed(1)} times the blank page (target at most 3)`);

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
  // The game is kept at eleven lives through the hidden mode every second,
  // so that it is in play for the whole measurement: auto-move alone loses
  // its three lives in about eight seconds and the rest would be the name
  // box. Space leaves the hidden mode again.
  let playing = true;
  const keeper = (async () => {
    while (playing) {
      for (const key of ['KeyQ', 'KeyT', 'KeyL', 'Space']) await page.keyboard.press(key);
      await sleep(1000);
    }
  })();
  const play = await cpuOver(chromium.browser, seconds);
  playing = false;
  await keeper;
  const lives = await page.evaluate(() => Module._qeb_web_probe(2));
  if (lives === 0) console.log('web_cpu play: the game ended during the measurement, so the figure is low');
  console.log(`web_cpu play: ${cpuText(play)}, ${timesBlank(play, blank).toFixed(1)} times the blank page (target under 9%)`);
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
