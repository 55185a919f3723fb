// The game on a phone in headless Chromium, played by touch alone:
//   node mobile.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER CMAKE
// The canvas is a whole number of device pixels to a game pixel and shows
// the native picture block for block, upright and turned, at ratios 3, 2
// and 2.625;
// a first-run hint tells what a finger does until a game begins; a tap on
// START starts a game, a held finger steers the paddle to it (held
// sideways, on the strip right of the game), a tap releases the ball, the pause button pauses; a name typed into the
// page's field goes into the table; the service worker keeps the game, a
// new build replaces what it kept, and the page starts without a network.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
  Probe, canvasOnScreen, canvasRgb, decodePng, gameText, launch, nativeShots, openPhone, probe, serve, setPhone, sleep,
  waitProbe, waitReady, serveAndLaunch } from './harness.mjs';

const [buildWeb, nativeDriver, cmake] = process.argv.slice(2);
if (!buildWeb || !nativeDriver || !cmake) throw new Error('usage: mobile.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER CMAKE');
const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const kGame = { width: 224, height: 259 };
const nativeTitle = nativeShots(nativeDriver, ['shot Window title.png'])['title.png'];

// The page pixel at the middle of game pixel (x, y).
function onCanvas(box, x, y) {
  return [box.x + (x + 0.5) * box.width / kGame.width, box.y + (y + 0.5) * box.height / kGame.height];
}

async function box(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, visible: getComputedStyle(e).visibility === 'visible' };
  });
}

function overlap(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What the screen shows where the canvas is: its size in device pixels,
// the scale, the game picture read from the screenshot (one device pixel
// of each block) and how many device pixels differ from their block's
// (none when every game pixel is a whole, sharp block).
async function onScreen(page) {
  const { width, height, box: b } = await canvasOnScreen(page);
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const scale = width / kGame.width;
  const shot = decodePng(await page.screenshot({ type: 'png' }));
  const left = Math.round(b.x * ratio), top = Math.round(b.y * ratio);
  const picture = Buffer.alloc(kGame.width * kGame.height * 3);
  let blurred = 0;
  if (Number.isInteger(scale)) {
    for (let y = 0; y < kGame.height * scale; y++) {
      for (let x = 0; x < kGame.width * scale; x++) {
        const i = ((top + y) * shot.width + left + x) * 3;
        const j = (Math.floor(y / scale) * kGame.width + Math.floor(x / scale)) * 3;
        if (x % scale === 0 && y % scale === 0) shot.rgb.copy(picture, j, i, i + 3);
        else if (shot.rgb.compare(picture, j, j + 3, i, i + 3) !== 0) blurred++;
      }
    }
  }
  const scroll = await page.evaluate(() => [document.scrollingElement.scrollWidth > innerWidth,
    document.scrollingElement.scrollHeight > innerHeight]);
  return { width, height, scale, picture, blurred, scrolls: scroll[0] || scroll[1], box: b };
}

async function checkSharp(page, scale) {
  const s = await onScreen(page);
  assert.deepEqual([s.width, s.height], [kGame.width * scale, kGame.height * scale], 'the canvas in device pixels');
  assert.equal(s.blurred, 0, 'device pixels differ from their game pixel');
  assert.ok(s.picture.equals(nativeTitle), 'the screen shows another picture than the native shot Window');
  assert.equal(s.scrolls, false, 'the page scrolls');
  return s;
}

// Upright and turned: the scale that fits, the picture sharp, the pause
// button beside the canvas and not over it.
async function checkTurns(page, cases) {
  for (const c of cases) {
    await setPhone(page, c.width, c.height);
    await page.waitForFunction((s) => Module.qebPage.scale === s, { timeout: 5000, polling: 50 }, c.scale);
    const s = await checkSharp(page, c.scale);
    assert.equal(await page.evaluate(() => Module.qebPage.layout), c.layout);
    assert.ok(!overlap(s.box, await box(page, '#pause')), 'the pause button lies over the canvas');
    assert.ok(s.box.x >= 0 && s.box.y >= 0 && s.box.x + s.box.width <= c.width && s.box.y + s.box.height <= c.height);
  }
}

test('the game on a phone, by touch alone', { timeout: 150000 }, async (t) => {
  const server = await serve(buildWeb);
  const chromium = await launch({ ratio: 3 });
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'qeb-build-'));
  t.after(async () => {
    await chromium.close();
    await server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  });
  const page = await openPhone(chromium.browser, server.url, { width: 390, height: 844 });
  let canvas = (await canvasOnScreen(page)).box;

  await t.test('a 390-pixel phone at ratio 3 shows 5 device pixels a game pixel, upright and turned', async () => {
    await checkTurns(page, [
      { width: 390, height: 844, scale: 5, layout: 'below' },
      { width: 844, height: 390, scale: 4, layout: 'beside' },
      { width: 390, height: 844, scale: 5, layout: 'below' },
    ]);
    canvas = (await canvasOnScreen(page)).box;
  });

  await t.test('a first-run hint says what a finger does; the page\'s targets are 44 pixels or more', async () => {
    assert.equal(await page.$eval('#hint', (e) => e.hidden), false);
    assert.match(await page.$eval('#hint', (e) => e.textContent), /Tap to release the ball[^]*Slide[^]*steer[^]*Sound starts with your first tap/);
    assert.match(await page.$eval('#strip', (e) => e.textContent), /slide to steer/);
    for (const selector of ['#menu-button', '#pause', '#hint-close']) {
      const b = await box(page, selector);
      assert.ok(b.width >= 44 && b.height >= 44, `${selector} is ${b.width} x ${b.height}`);
    }
  });

  await t.test('a tap on START starts a game', async () => {
    await page.touchscreen.tap(...onCanvas(canvas, 56, 234));
    await waitProbe(page, Probe.Page, 0, 5000);
    assert.equal(await probe(page, Probe.BallHeld), 1, 'the tap that started the game also released the ball');
    assert.ok((await box(page, '#pause')).visible);
    assert.equal(await page.$eval('#hint', (e) => e.hidden), true, 'the hint stays after the game began');
  });

  const centre = async () => (await probe(page, Probe.PaddleX)) + Math.floor((await probe(page, Probe.PaddleWidth)) / 2);
  const strip = await box(page, '#strip');

  await t.test('a finger held beside the paddle brings it there, and it stops under the finger', async () => {
    const step = await probe(page, Probe.PaddleStep);
    // Right of the paddle on the strip under the canvas, then left of it
    // on the playfield itself.
    for (const c of [{ offset: 90, y: strip.y + strip.height / 2 }, { offset: -70, y: null }]) {
      const from = await centre();
      const finger = from + c.offset;
      const [x, y] = onCanvas(canvas, finger, 100);
      await page.touchscreen.touchStart(x, c.y ?? y);
      await page.waitForFunction((w) => Module._qeb_web_probe(w) !== 0, { timeout: 2000, polling: 10 }, Probe.PaddleMove);
      await waitProbe(page, Probe.PaddleMove, 0, 5000);
      const stopped = await centre();
      await sleep(100);
      assert.equal(await centre(), stopped, 'the paddle went on');
      assert.ok(Math.abs(finger - stopped) < step, `the paddle stopped at ${stopped}, the finger is at ${finger}`);
      assert.ok((finger - stopped) * c.offset >= 0, 'the paddle passed the finger');
      await page.touchscreen.touchEnd();
      assert.equal(await probe(page, Probe.BallHeld), 1, 'a held finger released the ball');
    }
  });

  await t.test('held sideways, the strip right of the game steers across its own width', async () => {
    await setPhone(page, 844, 390);
    await page.waitForFunction(() => Module.qebPage.layout === 'beside', { timeout: 5000, polling: 50 });
    const side = await box(page, '#strip');
    const game = (await canvasOnScreen(page)).box;
    assert.ok(side.x >= game.x + game.width && side.x + side.width <= 844, 'the strip is not right of the game');
    assert.ok(side.width >= 150 && side.height >= 300, `the strip is ${side.width} x ${side.height}`);
    const step = await probe(page, Probe.PaddleStep);
    for (const share of [0.8, 0.25]) {
      await page.touchscreen.touchStart(side.x + share * side.width, side.y + side.height / 2);
      await page.waitForFunction((w) => Module._qeb_web_probe(w) !== 0, { timeout: 2000, polling: 10 }, Probe.PaddleMove);
      await waitProbe(page, Probe.PaddleMove, 0, 5000);
      const stopped = await centre();
      await page.touchscreen.touchEnd();
      assert.ok(Math.abs(share * kGame.width - stopped) < step + 1, `the paddle stopped at ${stopped} for ${share} of the strip`);
    }
    assert.equal(await probe(page, Probe.BallHeld), 1, 'a held finger released the ball');
    await setPhone(page, 390, 844);
    await page.waitForFunction(() => Module.qebPage.layout === 'below', { timeout: 5000, polling: 50 });
  });

  await t.test('a tap releases the ball', async () => {
    const y = await probe(page, Probe.BallY);
    await page.touchscreen.tap(...onCanvas(canvas, await centre(), 150));
    await waitProbe(page, Probe.BallHeld, 0, 2000);
    assert.equal(await probe(page, Probe.Waiting), 0);
    await page.waitForFunction((w, v) => Module._qeb_web_probe(w) !== v, { timeout: 2000, polling: 20 }, Probe.BallY, y);
  });

  await t.test('the pause button pauses, and a tap plays on', async () => {
    await page.tap('#pause');
    await waitProbe(page, Probe.Waiting, 1, 2000);
    const y = await probe(page, Probe.BallY);
    await sleep(150);
    assert.equal(await probe(page, Probe.BallY), y, 'the ball moved in the pause');
    await page.touchscreen.tap(...onCanvas(canvas, 112, 100));
    await waitProbe(page, Probe.Waiting, 0, 2000);
    await page.waitForFunction((w, v) => Module._qeb_web_probe(w) !== v, { timeout: 2000, polling: 20 }, Probe.BallY, y);
  });

  let name = '';
  await t.test('a lost game opens the name field; what is typed there goes into the table', async () => {
    // The paddle held at the left wall until the lives are gone.
    await page.touchscreen.touchStart(strip.x + 1, strip.y + 10);
    await waitProbe(page, Probe.NameEntry, 1, 60000);
    await page.touchscreen.touchEnd();
    assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'name');
    assert.ok(!overlap(canvas, await box(page, '#name')), 'the name field lies over the canvas');
    const field = () => page.$eval('#name', (e) => e.value);
    // A phone's keyboard composes a word as it is typed, may correct it
    // when it is done, and inserts text rather than pressing keys. The
    // check mark has no byte in code page 1252 and is refused; the name
    // then grows until it is too wide for the box.
    const ime = await page.createCDPSession();
    for (const word of ['Z', 'Zo', 'Zoe']) {
      await ime.send('Input.imeSetComposition', { text: word, selectionStart: word.length, selectionEnd: word.length });
    }
    assert.equal(await gameText(page, 0), 'Zoe', 'the word being composed is not in the box');
    await ime.send('Input.insertText', { text: 'Zoë' });
    assert.equal(await gameText(page, 0), 'Zoë');
    for (const ch of '✓ Quintana-Maximiliansen') await page.keyboard.sendCharacter(ch);
    const typed = await gameText(page, 0);
    assert.match(typed, /^Zoë Quintana/);
    assert.ok(typed.length < 'Zoë Quintana-Maximiliansen'.length, `the box took all of "${typed}"`);
    assert.equal(await field(), typed, 'the field shows what the game refused');
    // Backspace in the field takes the last character off the game's name.
    await page.keyboard.press('Backspace');
    name = typed.slice(0, -1);
    assert.equal(await gameText(page, 0), name);
    assert.equal(await field(), name);
    await page.keyboard.press('Enter');
    await waitProbe(page, Probe.NameEntry, 0, 5000);
    assert.equal(await probe(page, Probe.Page), 1);
    assert.equal(await probe(page, Probe.ScoreCount), 1);
    assert.equal(await gameText(page, 1), name);
    assert.equal(await page.$eval('#name-form', (e) => getComputedStyle(e).display), 'none');
    assert.deepEqual(await page.evaluate(() => Module.qebPage.messages), []);
  });

  const kept = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('qeb-tolvan-')));
  const version = (dir) => /var kCache = kPrefix \+ '([0-9a-f]{16})'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

  await t.test('the service worker is active and keeps this build', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000, polling: 50 });
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.ready).active.state), 'activated');
    assert.deepEqual(await kept(), [`qeb-tolvan-${version(buildWeb)}`]);
  });

  await t.test('a new build replaces what the service worker kept', async () => {
    // The same build with another page, versioned by the build's own step.
    fs.cpSync(buildWeb, copy, { recursive: true, filter: (f) => !/CMakeFiles|generated|tools$/.test(f) });
    const html = path.join(copy, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<body>', '<body data-build="next">'));
    const files = /var kFiles = \[(.*)\];/.exec(fs.readFileSync(path.join(copy, 'sw.js'), 'utf8'))[1].replace(/[' ]/g, '');
    execFileSync(cmake, [`-DDIR=${copy}`, `-DTEMPLATE=${source}/frontends/browser/service_worker.js`, `-DFILES=${files.split(',').join(';')}`,
      '-P', `${source}/cmake/WebOffline.cmake`]);
    assert.notEqual(version(copy), version(buildWeb));
    server.serveFrom(copy);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const next = `qeb-tolvan-${version(copy)}`;
    await page.waitForFunction(async (n) => {
      const names = (await caches.keys()).filter((k) => k.startsWith('qeb-tolvan-'));
      return names.length === 1 && names[0] === n;
    }, { timeout: 10000, polling: 100 }, next);
  });

  await t.test('without a network the page starts again, with the player', async () => {
    await page.setOfflineMode(true);
    await server.close();
    await page.reload();
    await waitReady(page);
    assert.equal(await page.evaluate(() => document.body.dataset.build), 'next', 'the old build started');
    assert.equal(await probe(page, Probe.Page), 1);
    assert.equal(await probe(page, Probe.ScoreCount), 1);
    assert.equal(await gameText(page, 1), name);
    assert.equal(await page.$eval('#hint', (e) => e.hidden), true, 'the hint came back');
    const file = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/qeb/qtolv_e.dat'))));
    const native = nativeShots(nativeDriver, ['shot Window title.png'], file)['title.png'];
    assert.ok((await canvasRgb(page)).equals(native), 'the title page differs from the native one');
  });
});

// Ratio 2, and a ratio that leaves a fraction of a device pixel on each
// page pixel (2.625, many phones): the canvas on whole device pixels all
// the same.
for (const ratio of [2, 2.625]) {
  test(`at ratio ${ratio} the picture is as sharp, upright and turned`, { timeout: 60000 }, async (t) => {
    const { server, chromium } = await serveAndLaunch(t, buildWeb, { ratio });
    const cases = {
      2: [{ width: 390, height: 844, scale: 3, layout: 'below' }, { width: 844, height: 390, scale: 3, layout: 'beside' }],
      2.625: [{ width: 412, height: 915, scale: 4, layout: 'below' }, { width: 915, height: 412, scale: 4, layout: 'beside' }],
    }[ratio];
    const page = await openPhone(chromium.browser, server.url, cases[0]);
    await checkTurns(page, cases);
  });
}
