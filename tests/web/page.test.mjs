// The page around the game in headless Chromium:
//   node page.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER
// An import is judged before anything is replaced: a damaged or unreadable
// file is refused with what is wrong and the stored table stays byte for
// byte; a good one replaces it when the player says so, and the replaced
// table is kept. A hidden tab pauses a game in play, the tab's title and
// the Pause button say so; fullscreen from the menu; two pages of the game
// never write over each other's table; a save the browser's storage
// refuses is reported and made good by the next save that succeeds; a
// recording in the desktop's format is watched at its pace to the state
// the native driver gives, without touching the stored table.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import { driverEndState, gameText, loseGameAndEnter, Probe, probe, serveAndLaunch, sleep, waitProbe, waitReady } from './harness.mjs';

const [buildWeb, nativeDriver] = process.argv.slice(2);
if (!buildWeb || !nativeDriver) throw new Error('usage: page.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER');

// A score file as the game writes it: header, count, scores, levels, names
// (each byte + 0x35), filler, checksum, sound, auto-move, word, trailer
// (the last never read).
function scoreFile(players, { sound = 1, autoMove = 0 } = {}) {
  const bytes = [1, 2, 3, 4, 5, 6, players.length];
  let sum = 0;
  for (const p of players) {
    for (let i = 0; i < 4; i++) bytes.push((p.score >>> (8 * i)) & 255);
    sum += p.score + p.level;
  }
  for (const p of players) bytes.push(p.level);
  for (const p of players) bytes.push(p.name.length, ...Buffer.from(p.name, 'latin1').map((b) => (b + 0x35) & 255));
  bytes.push(0, 0, 0);
  for (let i = 0; i < 4; i++) bytes.push((sum >>> (8 * i)) & 255);
  bytes.push(sound, autoMove, 0, 0, 0, 0, 9, 9, 9, 9);
  return Buffer.from(bytes);
}

// What a score file holds, without the bytes that carry nothing (the
// header, the filler, the trailer).
function tableOf(bytes) {
  let end = 7 + 5 * bytes[6];
  for (let i = 0; i < bytes[6]; i++) end += 1 + bytes[end];
  return [...bytes.subarray(6, end), ...bytes.subarray(end + 3, end + 13)];
}

const tableA = scoreFile([{ name: 'Ada', score: 9000, level: 4 }, { name: 'Bo', score: 1200, level: 2 }]);
const tableB = scoreFile([{ name: 'Cy', score: 500, level: 1 }], { sound: 0 });

// What the page keeps in IndexedDB, name -> bytes.
function stored(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('qeb-tolvan', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const files = open.result.transaction('files').objectStore('files');
      const keys = files.getAllKeys(), values = files.getAll();
      values.onsuccess = () => {
        const out = {};
        keys.result.forEach((k, i) => { out[k] = Array.from(new Uint8Array(values.result[i])); });
        open.result.close();
        resolve(out);
      };
    };
  })).then((files) => Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v)])));
}

// The page's writes done (every IndexedDB transaction answered).
function settled(page) {
  return page.waitForFunction(() => Module.qebPage.store.pending === 0, { timeout: 5000, polling: 20 });
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qeb-import-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));
function fileOf(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

async function choose(page, file) {
  const input = await page.$('#import');
  await input.uploadFile(file);
}

async function lastMessage(page) {
  await page.waitForFunction(() => document.getElementById('message').open, { timeout: 5000, polling: 20 });
  const text = await page.evaluate(() => Module.qebPage.messages[Module.qebPage.messages.length - 1]);
  await page.click('#message button');
  return text;
}

async function open(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url);
  await waitReady(page);
  return page;
}

test('the page around the game', { timeout: 170000 }, async (t) => {
  const { server, chromium } = await serveAndLaunch(t, buildWeb);
  const page = await open(chromium.browser, server.url);

  await t.test('a good import asks, replaces the table without a reload, and keeps the one it replaced', async () => {
    await choose(page, fileOf('qtolv_e.dat', tableA));
    await page.waitForFunction(() => document.getElementById('confirm').open, { timeout: 5000, polling: 20 });
    assert.match(await page.$eval('#confirm p', (e) => e.textContent), /holds 2 best players, the first Ada with 9000/);
    await page.click('#confirm button[value=yes]');
    await waitProbe(page, Probe.ScoreCount, 2, 5000);
    await settled(page);
    assert.ok((await stored(page))['qtolv_e.dat'].equals(tableA));

    // Another good one, answered No first: nothing changes.
    await choose(page, fileOf('other.dat', tableB));
    await page.waitForFunction(() => document.getElementById('confirm').open, { timeout: 5000, polling: 20 });
    await page.click('#confirm button[value=no]');
    await settled(page);
    assert.ok((await stored(page))['qtolv_e.dat'].equals(tableA));
    assert.equal(await probe(page, Probe.ScoreCount), 2);

    await choose(page, fileOf('other.dat', tableB));
    await page.waitForFunction(() => document.getElementById('confirm').open, { timeout: 5000, polling: 20 });
    await page.click('#confirm button[value=yes]');
    await waitProbe(page, Probe.ScoreCount, 1, 5000);
    await settled(page);
    assert.equal(await gameText(page, 1), 'Cy');
    assert.equal(await probe(page, Probe.SoundOn), 0);
    assert.equal(await probe(page, Probe.Closed), 0);
    const files = await stored(page);
    assert.ok(files['qtolv_e.dat'].equals(tableB));
    // The replaced table as its game saved it on the way out: A's table
    // under a header of its own. (The first import replaced a table
    // without players, which leaves nothing to keep.)
    const kept = Object.keys(files).filter((n) => /^qtolv_e\.dat\.replaced-/.test(n));
    assert.equal(kept.length, 1, `kept: ${Object.keys(files)}`);
    assert.deepEqual(tableOf(files[kept[0]]), tableOf(tableA), 'the kept table is not the one replaced');
    await page.click('#menu-button');
    const listed = await page.$$eval('#kept-tables button', (b) => b.map((e) => e.getAttribute('aria-label')));
    assert.deepEqual(listed, [`Download ${kept[0]}`]);
    await page.click('#menu-close');
  });

  await t.test('a damaged or unreadable import is refused, says why, and leaves the table byte for byte', async () => {
    const before = (await stored(page))['qtolv_e.dat'];
    const cut = tableA.subarray(0, 20);
    const tooMany = Buffer.from(tableA);
    tooMany[6] = 9;
    const badSum = Buffer.from(tableA);
    badSum[badSum.length - 14] ^= 1;
    const random = Buffer.from(Array.from({ length: 42 }, (_, i) => (i * 73 + 11) & 255));
    const cases = [
      { name: 'random.dat', bytes: random, why: /checksum|ends (inside|before)|holds \d+ best players/ },
      { name: 'empty.dat', bytes: Buffer.alloc(0), why: /is empty/ },
      { name: 'cut.dat', bytes: cut, why: /ends inside its names \(20 bytes\)/ },
      { name: 'nine.dat', bytes: tooMany, why: /says it holds 9 best players, and a table has room for 7/ },
      { name: 'sum.dat', bytes: badSum, why: /checksum that does not match its table/ },
      { name: 'large.dat', bytes: Buffer.alloc(300000, 7), why: /is 300000 bytes long/ },
    ];
    for (const c of cases) {
      await choose(page, fileOf(c.name, c.bytes));
      const text = await lastMessage(page);
      assert.match(text, new RegExp(`^"${c.name}" was not imported: it `), c.name);
      assert.match(text, c.why, c.name);
      assert.match(text, /The best players stored here are unchanged\.$/, c.name);
      await settled(page);
      assert.ok((await stored(page))['qtolv_e.dat'].equals(before), `${c.name} changed the stored table`);
      assert.equal(await probe(page, Probe.ScoreCount), 1, c.name);
      assert.equal(await probe(page, Probe.Closed), 0, c.name);
    }
  });

  await t.test('a hidden tab pauses a game in play; the title and the button say so, Resume plays on', async () => {
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await waitProbe(page, Probe.Page, 0, 5000);
    await page.keyboard.press('Space');
    await waitProbe(page, Probe.BallHeld, 0, 2000);
    assert.equal(await page.title(), 'QEB-Tolvan 1.41');
    assert.equal(await page.$eval('#pause', (b) => b.textContent), 'Pause');
    const other = await chromium.browser.newPage();
    await other.bringToFront();
    await waitProbe(page, Probe.Waiting, 1, 5000);
    await page.bringToFront();
    await other.close();
    const y = await probe(page, Probe.BallY);
    await sleep(200);
    assert.equal(await probe(page, Probe.BallY), y, 'the ball moved in the pause');
    assert.equal(await page.title(), 'QEB-Tolvan 1.41 \u2014 paused');
    assert.equal(await page.$eval('#pause', (b) => b.textContent), 'Resume');
    await page.keyboard.press('KeyM');
    assert.equal(await page.title(), 'QEB-Tolvan 1.41 \u2014 paused \u2014 auto-move');
    await page.click('#pause');
    await waitProbe(page, Probe.Waiting, 0, 2000);
    assert.equal(await page.title(), 'QEB-Tolvan 1.41 \u2014 auto-move');
    assert.equal(await page.$eval('#pause', (b) => b.textContent), 'Pause');
    await page.keyboard.press('KeyM');
    assert.equal(await page.title(), 'QEB-Tolvan 1.41');
    // Paused again for what follows, which would otherwise lose the ball.
    await page.keyboard.press('Pause');
    await waitProbe(page, Probe.Waiting, 1, 2000);
  });

  await t.test('fullscreen from the menu shows the canvas alone on black at the largest whole scale; Alt+Enter leaves', async () => {
    await page.click('#menu-button');
    await page.click('#fullscreen');
    await page.waitForFunction(() => Module.qebPage.layout === 'full', { timeout: 5000, polling: 20 });
    const seen = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const hidden = (id) => document.getElementById(id).getClientRects().length === 0;
      return { r: [r.x, r.y, r.width, r.height], w: innerWidth, h: innerHeight, full: !!document.fullscreenElement,
               background: getComputedStyle(document.body).backgroundColor, top: hidden('top'), help: hidden('help') };
    });
    assert.ok(seen.full);
    assert.equal(seen.background, 'rgb(0, 0, 0)');
    assert.ok(seen.top && seen.help, 'the page parts show in fullscreen');
    const scale = Math.floor(Math.min(seen.w / 224, seen.h / 259));
    assert.deepEqual(seen.r.slice(2), [224 * scale, 259 * scale]);
    assert.ok(Math.abs(seen.r[0] * 2 + seen.r[2] - seen.w) <= 1 && Math.abs(seen.r[1] * 2 + seen.r[3] - seen.h) <= 1, 'not centred');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => !document.fullscreenElement && Module.qebPage.layout !== 'full', { timeout: 5000, polling: 20 });
  });

  await t.test('Tab leaves the canvas for the page controls, each a named button, and the canvas has a name', async () => {
    const focused = () => page.evaluate(() => {
      const e = document.activeElement;
      return `${e.tagName} ${e.getAttribute('aria-label') || e.textContent.trim()}`;
    });
    await page.focus('#screen');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'BUTTON Resume the game');
    await page.focus('#screen');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(), 'BUTTON Menu');
    assert.equal(await probe(page, Probe.Waiting), 1, 'Tab reached the game');
    assert.deepEqual(await page.$eval('#screen', (c) => [c.getAttribute('role'), !!c.getAttribute('aria-label')]),
                     ['application', true]);
  });

  await t.test('the page\'s text stands at 4.5 : 1 or more against its ground, the menu open too', async () => {
    await page.click('#menu-button');
    const low = await page.evaluate(() => {
      const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
      const lum = ([r, g, b]) => [r, g, b].map((v) => {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
      }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
      const ground = (e) => {
        for (; e; e = e.parentElement) {
          const style = getComputedStyle(e);
          const gradient = /gradient\(([^)]*)\)/.exec(style.backgroundImage);
          if (e.tagName === 'BUTTON' && gradient) return rgb(gradient[1]).slice(0, 3);  // a warm button's lighter end
          const c = rgb(style.backgroundColor);
          if (c.length === 3 || c[3] > 0.5) return c.slice(0, 3);
        }
        return [11, 13, 20];  // the page's own ground
      };
      const out = [];
      for (const e of document.querySelectorAll('body *')) {
        const text = Array.from(e.childNodes).filter((n) => n.nodeType === 3).map((n) => n.textContent).join('').trim();
        if (!text || e.getClientRects().length === 0 || getComputedStyle(e).visibility !== 'visible') continue;
        const color = rgb(getComputedStyle(e).color);
        if (color[3] === 0) continue;  // the heading's letters are its gradient
        const [a, b] = [lum(color), lum(ground(e))].sort((x, y) => y - x);
        const ratio = (a + 0.05) / (b + 0.05);
        if (ratio < 4.5) out.push(`${text.slice(0, 30)}: ${ratio.toFixed(2)}`);
      }
      return out;
    });
    await page.click('#menu-close');
    assert.deepEqual(low, []);
  });

  await t.test('a second page of the game says the game is open elsewhere, writes nothing, and starts once the first closes', async () => {
    await settled(page);
    const before = (await stored(page))['qtolv_e.dat'];
    const second = await chromium.browser.newPage();
    second.on('pageerror', (e) => console.error('page error:', e.message));
    await second.goto(server.url);
    await second.waitForFunction(() => window.qebElsewhere === true, { timeout: 10000, polling: 50 });
    assert.equal(await second.$eval('#elsewhere', (e) => getComputedStyle(e).display), 'flex');
    await sleep(300);
    assert.equal(await second.evaluate(() => Module.qebPage.store.writes), 0);
    assert.equal(await second.evaluate(() => window.qebReady === true), false);
    // A third page closes without a word: nothing of the stored table moves.
    const third = await chromium.browser.newPage();
    await third.goto(server.url);
    await third.waitForFunction(() => window.qebElsewhere === true, { timeout: 10000, polling: 50 });
    await third.close();
    assert.ok((await stored(page))['qtolv_e.dat'].equals(before));
    // The first page goes (saving its table on the way out): the second
    // starts, on that table.
    await page.close();
    await waitReady(second);
    assert.equal(await probe(second, Probe.ScoreCount), 1);
    assert.equal(await gameText(second, 1), 'Cy');
    await second.close();
  });
});

test('a save the browser refuses is reported, and the next save that succeeds keeps the entry; the games kept are listed and watched', { timeout: 150000 }, async (t) => {
  const { server, chromium } = await serveAndLaunch(t, buildWeb);
  const page = await open(chromium.browser, server.url);
  const cdp = await page.createCDPSession();
  const origin = new URL(server.url).origin;
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });

  // A game lost at the left wall, and a name for the table.
  const loseAndEnter = async (name) => {
    await loseGameAndEnter(page, name);
    await settled(page);
  };
  await loseAndEnter('Dee');
  // The table and the game kept with it: each write refused, each said.
  await page.waitForFunction(() => document.getElementById('message').open, { timeout: 5000, polling: 20 });
  await settled(page);
  const said = await page.evaluate(() => Module.qebPage.messages);
  // The dialog shows them one after the other.
  for (let i = 0; i < said.length; i++) {
    await page.waitForFunction(() => document.getElementById('message').open, { timeout: 5000, polling: 20 });
    await page.click('#message button');
  }
  assert.ok(said.some((m) => /^Cannot write \/qeb\/qtolv_e\.dat: .*QuotaExceededError/.test(m)), said.join('\n'));
  for (const m of said) assert.match(m, /^Cannot write \/qeb\/\S+: .*QuotaExceededError/);
  assert.equal(await probe(page, Probe.ScoreCount), 1, 'the entry left the table in memory');
  assert.equal((await stored(page))['qtolv_e.dat'], undefined);

  // Room again: the next save keeps her too, and what was refused before.
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  await loseAndEnter('Eve');
  assert.deepEqual(await page.evaluate(() => Module.qebPage.messages), said);
  const files = await stored(page);
  assert.equal(files['qtolv_e.dat'][6], 2, 'two best players stored');
  assert.ok(Object.keys(files).some((n) => /^replays\/\d+-Dee-/.test(n)), `stored: ${Object.keys(files)}`);
  await page.reload();
  await waitReady(page);
  assert.equal(await probe(page, Probe.ScoreCount), 2);
  assert.deepEqual([await gameText(page, 1), await gameText(page, 2)].sort(), ['Dee', 'Eve']);

  // Both games were kept: the menu lists them, and one watched ends where
  // the native driver's run of the same file ends.
  await page.click('#menu-button');
  const games = await page.$$eval('#kept-games li span', (l) => l.map((e) => e.textContent));
  assert.equal(games.length, 2, games.join('; '));
  assert.ok(games.every((g) => / \u00b7 (Dee|Eve) \u00b7 \d{4}-\d\d-\d\d$/.test(g)), games.join('; '));
  const recording = await page.evaluate(() => {
    const name = FS.readdir('/qeb/replays').filter((n) => /-Eve-/.test(n))[0];
    return new TextDecoder().decode(FS.readFile('/qeb/replays/' + name));
  });
  const eve = games.findIndex((g) => / Eve /.test(g));
  await (await page.$$('#kept-games li'))[eve].$eval('button', (b) => b.click());
  await page.waitForFunction(() => /ended: press a key/.test(document.title), { timeout: 60000, polling: 50 });
  const watched = JSON.parse(await page.evaluate(() => UTF8ToString(_qeb_web_watch_state())));
  assert.deepEqual(watched, nativeEndState(recording.split('\n').filter((l) => l !== '')));
});

// A recording as the desktop writes one: the start it found, the events,
// the ticks between them, and the mark where its kept game begins.
const kRecording = [
  'seed 123456789',
  'scorefile 5d6a147611d2010e00000001037aab9a7aab9a0f0000000100000000007aab9a76',
  'key 13',
  'tick 20',
  'watch-from-here',
  'key 32',
  'tick 30',
  'down 39',
  'tick 15',
  'up 39',
  'tick 15',
];

// The native driver's state after the recording's last line.
function nativeEndState(lines) {
  return driverEndState(nativeDriver, lines);
}

test('a recording is watched at its pace to the driver\'s end state, and the title page comes back; the kept games are listed to watch', { timeout: 60000 }, async (t) => {
  const { server, chromium } = await serveAndLaunch(t, buildWeb);
  const page = await open(chromium.browser, server.url);
  await choose(page, fileOf('table.dat', tableA));
  await page.waitForFunction(() => document.getElementById('confirm').open, { timeout: 5000, polling: 20 });
  await page.click('#confirm button[value=yes]');
  await waitProbe(page, Probe.ScoreCount, 2, 5000);
  await settled(page);

  // A line the reader refuses: nothing is watched, the game goes on.
  const input = await page.$('#watch-file');
  await input.uploadFile(fileOf('bad.replay', 'key 13\ntick many\n'));
  assert.match(await lastMessage(page), /^"bad\.replay" cannot be watched: line 2: /);
  assert.equal(await probe(page, Probe.Closed), 0);

  await input.uploadFile(fileOf('game.replay', kRecording.join('\n') + '\n'));
  await page.waitForFunction(() => /\(watching\)$/.test(document.title), { timeout: 5000, polling: 10 });
  const began = Date.now();
  await settled(page);
  const writes = await page.evaluate(() => Module.qebPage.store.writes);
  await page.waitForFunction(() => /ended: press a key/.test(document.title), { timeout: 20000, polling: 20 });
  const seconds = (Date.now() - began) / 1000;
  // 60 ticks of 30 ms after the mark; the 20 before it are not waited for.
  assert.ok(seconds >= 1.6 && seconds < 6, `watched in ${seconds} s`);
  const watched = JSON.parse(await page.evaluate(() => UTF8ToString(_qeb_web_watch_state())));
  assert.deepEqual(watched, nativeEndState(kRecording));
  assert.equal(await page.evaluate(() => Module.qebPage.store.writes), writes, 'the watching wrote to the storage');

  await page.focus('#screen');
  await page.keyboard.press('KeyX');
  await waitProbe(page, Probe.Page, 1, 5000);
  assert.equal(await page.title(), 'QEB-Tolvan 1.41');
  assert.equal(await probe(page, Probe.ScoreCount), 2);
  assert.equal(await gameText(page, 1), 'Ada');
  assert.deepEqual(tableOf((await stored(page))['qtolv_e.dat']), tableOf(tableA));

  // The games kept in the page's replays folder, best first, each watched
  // from the menu.
  await page.evaluate((text) => {
    FS.mkdirTree('/qeb/replays');
    FS.writeFile('/qeb/replays/120-Bo-2027-01-01.replay', text);
    FS.writeFile('/qeb/replays/4500-Zoe_Q-2027-01-02.replay', text);
    FS.writeFile('/qeb/replays/notes.txt', 'not a game');
  }, kRecording.join('\n') + '\n');
  await page.click('#menu-button');
  const games = await page.$$eval('#kept-games li span', (l) => l.map((e) => e.textContent));
  assert.deepEqual(games, ['4500 \u00b7 Zoe Q \u00b7 2027-01-02', '120 \u00b7 Bo \u00b7 2027-01-01']);
  await page.click('#kept-games li button');
  await page.waitForFunction(() => /\(watching/.test(document.title), { timeout: 5000, polling: 10 });
  await page.click('#pause');
  await waitProbe(page, Probe.Page, 1, 5000);
});
