// The game in headless Chromium, played through the page's real events:
//   node browser.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER
// The title canvas is the native driver's picture byte for byte; keys
// start a game and the ball moves; the sounds reach WebAudio; an arrow
// held goes on after another key's key-up; the tab's title says when the
// game is paused; a lost game takes a name and
// is kept, its recording playing to the same end in the native driver; a
// reload finds the player, the settings and the kept game, and shows the same picture
// the native driver draws from the stored file; a gamepad starts a game
// and steers.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { canvasRgb, nativeShots, openGame, Probe, probe, serveAndLaunch, sleep, waitProbe, waitReady } from './harness.mjs';

const [buildWeb, nativeDriver] = process.argv.slice(2);
if (!buildWeb || !nativeDriver) throw new Error('usage: browser.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER');

test('a game in the browser, from the title page to a stored best player', { timeout: 120000 }, async (t) => {
  const { server, chromium } = await serveAndLaunch(t, buildWeb);
  const page = await openGame(chromium.browser, server.url);

  await t.test('the title canvas is the native shot Window', async () => {
    const native = nativeShots(nativeDriver, ['shot Window title.png'])['title.png'];
    assert.ok((await canvasRgb(page)).equals(native), 'the canvas differs from the native picture');
    assert.equal(await page.title(), 'QEB-Tolvan 1.41');
  });

  await t.test('the mouse on a label shows the hand and the hover font', async () => {
    const before = await canvasRgb(page);
    // Over START (client pixel 56, 234), at whatever scale the canvas has.
    const box = await (await page.$('#screen')).boundingBox();
    const at = (x, y) => [box.x + (x + 0.5) * box.width / 224, box.y + (y + 0.5) * box.height / 259];
    await page.mouse.move(...at(56, 234));
    assert.equal(await page.$eval('#screen', (c) => c.style.cursor), 'pointer');
    assert.ok(!(await canvasRgb(page)).equals(before), 'the label did not change under the pointer');
    await page.mouse.move(...at(5, 5));
    assert.equal(await page.$eval('#screen', (c) => c.style.cursor), 'default');
    assert.ok((await canvasRgb(page)).equals(before));
  });

  await t.test('the address labels open URLs: the web address over https, the mail query encoded', async () => {
    // What the page hands the browser is looked at; no window is opened.
    await page.evaluate(() => { window.open = () => null; });
    const box = await (await page.$('#screen')).boundingBox();
    const at = (x, y) => [box.x + (x + 0.5) * box.width / 224, box.y + (y + 0.5) * box.height / 259];
    await page.mouse.click(...at(20, 181));
    await page.mouse.click(...at(125, 181));
    await page.mouse.move(...at(5, 5));
    const [web, mail, ...more] = await page.evaluate(() => Module.qebPage.opened);
    assert.match(web, /^https:\/\/\S+$/);
    assert.match(mail, /^mailto:[^ ]+\?subj=QEB-Tolvan%201\.41$/);
    assert.deepEqual(more, []);
  });

  await t.test('Enter starts a game, Space releases the ball and it moves', async () => {
    await page.keyboard.press('Enter');
    await waitProbe(page, Probe.Page, 0, 5000);
    await page.keyboard.press('Space');
    const before = await probe(page, Probe.BallY);
    const picture = await canvasRgb(page);
    await sleep(400);
    assert.notEqual(await probe(page, Probe.BallY), before, 'the ball did not move');
    assert.ok(!(await canvasRgb(page)).equals(picture), 'the canvas did not change');
  });

  await t.test('the sounds reach WebAudio', async () => {
    await page.waitForFunction(() => Module.qebPage.audio.plays >= 2, { timeout: 10000, polling: 50 });
    assert.equal(await page.evaluate(() => Module.qebPage.audio.context.state), 'running');
  });

  await t.test('a voice fades out over 2 ms where its stretch ends and where it is cut off', async () => {
    // What the voice schedules is written down from here: every play's gain
    // ramp and start, and the stop of a voice cut off, over a few more
    // sounds of the game.
    const plays = await page.evaluate(() => {
      const log = (window.qebAudioLog = []);
      const ramp = AudioParam.prototype.linearRampToValueAtTime;
      AudioParam.prototype.linearRampToValueAtTime = function (value, time) {
        log.push({ what: 'ramp', value, time });
        return ramp.call(this, value, time);
      };
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (when) {
        log.push({ what: 'start', when, length: this.buffer.duration });
        return start.call(this, when);
      };
      const stop = AudioScheduledSourceNode.prototype.stop;
      AudioScheduledSourceNode.prototype.stop = function (when) {
        log.push({ what: 'stop', when, now: this.context.currentTime });
        return stop.call(this, when);
      };
      return Module.qebPage.audio.plays;
    });
    await page.waitForFunction((n) => Module.qebPage.audio.plays >= n + 2, { timeout: 10000, polling: 20 }, plays);
    // A second of the voice's own, stopped when it has sounded a while:
    // one cut for certain, whatever the game's sounds did.
    await page.evaluate(() => Module.qebPage.audio.play('test', new Int16Array(22050).fill(8000), 22050));
    await sleep(100);
    await page.evaluate(() => Module.qebPage.audio.stop());
    const log = await page.evaluate(() => window.qebAudioLog);
    const near = (a, b) => Math.abs(a - b) < 1e-6;
    let starts = 0, cuts = 0;
    for (let i = 0; i < log.length; i++) {
      const e = log[i];
      if (e.what === 'start') {
        // The play scheduled the fade to 0 at its stretch's end.
        starts++;
        assert.ok(log.slice(0, i).some((r) => r.what === 'ramp' && r.value === 0 && near(r.time, e.when + e.length)),
                  `a stretch starting at ${e.when} does not fade out at its end`);
      } else if (e.what === 'stop' && e.when !== undefined) {
        // A cut: 2 ms of fade from now (or less, where the stretch's own
        // fade ends sooner), then the stop; a play that follows starts then.
        cuts++;
        const fade = log[i - 1];
        assert.ok(fade.what === 'ramp' && fade.value === 0 && near(fade.time, e.when), 'a voice cut off without a fade');
        assert.ok(e.when - e.now <= 0.002 + 1e-6 && e.when > e.now, `a cut fades over ${e.when - e.now} s`);
        const next = log.slice(i).find((r) => r.what === 'start');
        if (next) assert.ok(next.when >= e.when - 1e-6, 'the next play starts inside the fade');
      }
    }
    assert.ok(starts >= 2, `${starts} plays written down`);
    assert.ok(cuts >= 1, 'no voice was cut off');
  });

  await t.test('an arrow still held goes on when the other comes up', async () => {
    // A keyboard repeats only the key pressed last, and no key repeats here.
    await page.keyboard.down('ArrowLeft');
    await page.keyboard.down('ArrowRight');
    await page.keyboard.up('ArrowLeft');
    assert.equal(await probe(page, Probe.PaddleMove), 2);
    await page.keyboard.up('ArrowRight');
    assert.equal(await probe(page, Probe.PaddleMove), 0);
  });

  await t.test('the tab says when the game is paused, as the desktop window does', async () => {
    await page.keyboard.press('KeyP');
    await waitProbe(page, Probe.Waiting, 1, 5000);
    assert.equal(await page.title(), 'QEB-Tolvan 1.41 \u2014 paused');
    await page.keyboard.press('Space');
    await waitProbe(page, Probe.Waiting, 0, 5000);
    assert.equal(await page.title(), 'QEB-Tolvan 1.41');
  });

  await t.test('a lost game takes a name, which goes into the table', async () => {
    // Sound off (a setting the reload has to keep), then the paddle held
    // at the left wall until the lives are gone.
    await page.keyboard.press('KeyS');
    await waitProbe(page, Probe.SoundOn, 0, 5000);
    await page.keyboard.down('ArrowLeft');
    await waitProbe(page, Probe.NameEntry, 1, 60000);
    await page.keyboard.up('ArrowLeft');
    await page.keyboard.type('Zoe Q');
    await page.keyboard.press('Enter');
    await waitProbe(page, Probe.NameEntry, 0, 5000);
    assert.equal(await probe(page, Probe.ScoreCount), 1);
    assert.equal(await probe(page, Probe.Page), 1);
    assert.deepEqual(await page.evaluate(() => Module.qebPage.messages), []);
  });

  await t.test('the game is kept, and plays again natively to the name going in', async () => {
    const kept = await page.evaluate(() => FS.readdir('/qeb/replays').filter((n) => n.endsWith('.replay')));
    assert.equal(kept.length, 1);
    assert.match(kept[0], /^[0-9]+-Zoe_Q-[0-9]{4}-[0-9]{2}-[0-9]{2}\.replay$/);
    const text = await page.evaluate((name) => FS.readFile('/qeb/replays/' + name, { encoding: 'utf8' }), kept[0]);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qeb-kept-'));
    try {
      fs.writeFileSync(path.join(work, 'kept.replay'), text);
      const out = execFileSync(path.resolve(nativeDriver), [path.join(work, 'kept.replay')], { encoding: 'utf8' });
      const states = out.split('\n').filter((l) => l.startsWith('state '));
      const last = JSON.parse(states[states.length - 1].slice(6));
      assert.equal(last.ScoreNames[0], 'Zoe Q');
      assert.equal(last.NameEntry, false);
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
  });

  await t.test('a reload finds the player, the settings and the kept game', async () => {
    const stored = await page.evaluate(() => Array.from(FS.readFile('/qeb/qtolv_e.dat')));
    const keptGame = await page.evaluate(() => FS.readdir('/qeb/replays').filter((n) => n.endsWith('.replay'))[0]);
    const keptBytes = await page.evaluate((n) => Array.from(FS.readFile('/qeb/replays/' + n)), keptGame);
    await page.waitForFunction(() => Module.qebPage.store.pending === 0, { timeout: 5000, polling: 20 });
    await page.reload();
    await waitReady(page);
    assert.equal(await probe(page, Probe.ScoreCount), 1);
    assert.equal(await probe(page, Probe.SoundOn), 0);
    assert.deepEqual(await page.evaluate((n) => Array.from(FS.readFile('/qeb/replays/' + n)), keptGame), keptBytes);
    // What the page shows is what the native game shows for the file the
    // page keeps (written again on the way out, same table and settings).
    const kept = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/qeb/qtolv_e.dat'))));
    assert.equal(kept.length, stored.length);
    const native = nativeShots(nativeDriver, ['shot Window title.png'], kept)['title.png'];
    assert.ok((await canvasRgb(page)).equals(native), 'the reloaded title page differs from the native one');
  });

  await t.test('a gamepad starts a game and steers the paddle', async () => {
    // A profile of its own, so that the stored player above stays as it is.
    const context = await chromium.browser.createBrowserContext();
    try {
      await playByGamepad(await context.newPage(), server.url);
    } finally {
      await context.close();
    }
  });
});

// The page opened with a pad of the standard layout in place of the
// browser's, whose buttons the test sets: Start opens a game, A releases
// the ball, the d-pad steers, and unplugged the pad lets go.
async function playByGamepad(pad, url) {
  pad.on('pageerror', (e) => console.error('page error:', e.message));
  await pad.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [window.testPad] });
  });
  await pad.goto(url);
  await waitReady(pad);
  const kA = 0, kStart = 9, kDpadRight = 15;
  const button = (b, pressed) => pad.evaluate((i, p) => {
    Object.assign(window.testPad.buttons[i], { pressed: p, value: p ? 1 : 0 });
  }, b, pressed);
  // The page reads the pad once a frame: two frames on, a state set is seen.
  const frames = () => pad.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const tap = async (b, which, value) => {
    await button(b, true);
    await waitProbe(pad, which, value, 5000);
    await button(b, false);
    await frames();
  };

  await tap(kStart, Probe.Page, 0);
  await tap(kA, Probe.BallHeld, 0);
  await button(kDpadRight, true);
  await waitProbe(pad, Probe.PaddleMove, 2, 5000);
  const x0 = await probe(pad, Probe.PaddleX);
  await pad.waitForFunction((x) => Module._qeb_web_probe(10) > x, { timeout: 5000, polling: 50 }, x0);
  // Start pauses a game and A goes on; neither key-up stops the paddle
  // while the d-pad holds it, though a pad repeats nothing.
  await tap(kStart, Probe.Waiting, 1);
  await tap(kA, Probe.Waiting, 0);
  assert.equal(await probe(pad, Probe.PaddleMove), 2, 'the paddle stopped though the d-pad is held');

  await pad.evaluate(() => { window.testPad.connected = false; });
  await waitProbe(pad, Probe.PaddleMove, 0, 5000);
}
