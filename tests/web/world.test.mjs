// The page served by a hall, in headless Chromium:
//   node world.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER HALL
// A hall on a free loopback port, with its SQLite in a temporary folder,
// serves the page: the page shows the hall's table beside the best
// players; a game kept on the page is sent when the player says so, the
// hall's verdict is said in one line, and the game is in the table; a
// second player's page lists it and watches it to the end state the native
// driver gives for the hall's copy. The same page published without a hall
// shows no table and says nothing about it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { driverEndState, launch, loseGameAndEnter, Probe, probe, serveAndLaunch, waitProbe, waitReady } from './harness.mjs';

const [buildWeb, nativeDriver, hallBinary] = process.argv.slice(2);
if (!buildWeb || !nativeDriver || !hallBinary) throw new Error('usage: world.test.mjs BUILD_WEB NATIVE_REPLAY_DRIVER HALL');

// qeb-tolvan-hall on 127.0.0.1 at a port of its choosing; stop() ends it
// (SIGTERM, then SIGKILL after 5 s) and removes its data.
async function startHall() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'qeb-hall-'));
  const child = spawn(path.resolve(hallBinary), ['--listen', '127.0.0.1', '--port', '0', '--data', data, '--web', buildWeb],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`the hall did not start: ${log}`)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /serving (http:\/\/\S+\/)/.exec(out);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    exited.then((code) => { clearTimeout(timer); reject(new Error(`the hall ended (${code}): ${log}`)); });
  });
  return {
    url,
    log: () => log,
    stop: async () => {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
        await exited;
        clearTimeout(killer);
      }
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

async function openAt(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  await waitReady(page);
  await page.waitForFunction(() => window.qebWorld !== undefined, { timeout: 10000, polling: 20 });
  return { page, errors };
}

function worldRows(page) {
  return page.$$eval('#world-games li', (l) => l.map((e) => e.querySelector('span')?.textContent ?? e.textContent));
}

test('a hall\'s page shows its table, sends a kept game when asked, and watches a game of the table to its end', { timeout: 220000 }, async (t) => {
  const hall = await startHall();
  const chromium = await launch();
  t.after(async () => {
    await chromium.close();
    await hall.stop();
  });

  const { page } = await openAt(await chromium.browser.createBrowserContext(), hall.url);
  assert.equal(await page.evaluate(() => window.qebWorld), 'shown');
  await page.click('#menu-button');
  assert.equal(await page.$eval('#world', (e) => e.hidden), false);
  assert.deepEqual(await worldRows(page), ['No games yet: be the first.']);
  await page.click('#menu-close');

  // A game lost at the left wall, and a name for the best players: the
  // page keeps it, and only offers to send it.
  await loseGameAndEnter(page, 'Ann');
  await page.waitForFunction(() => !document.getElementById('send').hidden, { timeout: 10000, polling: 20 });
  const kept = await page.evaluate(() => FS.readdir('/qeb/replays').filter((n) => /\.replay$/.test(n)));
  assert.equal(kept.length, 1, kept.join(' '));
  const score = Number(/^(\d+)-Ann-/.exec(kept[0])[1]);
  assert.match(await page.$eval('#send-what', (e) => e.textContent),
               /^What is sent: the recording of this game \(\d+ bytes\) and the name in it, "Ann"\./);
  assert.deepEqual((await (await fetch(hall.url + 'api/top')).json()).games, [], 'sent before the player said so');

  await page.click('#send-yes');
  await page.waitForFunction(() => !/^(Sending…)?$/.test(document.getElementById('send-outcome').textContent),
                             { timeout: 30000, polling: 20 });
  assert.equal(await page.$eval('#send-outcome', (e) => e.textContent),
               `Accepted: rank 1 in the world table, with ${score} points.`, hall.log());
  assert.equal(await page.$eval('#send-yes', (e) => e.hidden), true);
  await page.click('#send-no');
  assert.equal(await page.$eval('#send', (e) => e.hidden), true);

  const top = (await (await fetch(hall.url + 'api/top')).json()).games;
  assert.equal(top.length, 1);
  assert.equal(top[0].name, 'Ann');
  assert.equal(top[0].score, score);
  const row = `1. Ann \u00b7 ${score} \u00b7 ${top[0].boards === 1 ? '1 board' : top[0].boards + ' boards'} \u00b7 ${top[0].date}`;
  await page.click('#menu-button');
  await page.waitForFunction((r) => [...document.querySelectorAll('#world-games li span')].some((e) => e.textContent === r),
                             { timeout: 5000, polling: 20 }, row);

  // Another player's page: the table at its start, and the game watched
  // from it ends where the native driver's run of the hall's copy ends.
  const other = (await openAt(await chromium.browser.createBrowserContext(), hall.url)).page;
  await other.click('#menu-button');
  assert.deepEqual(await worldRows(other), [row]);
  assert.equal(await other.$eval('#world-games li button', (b) => b.getAttribute('aria-label')), `Watch ${row}`);
  // The menu opened again asks for the table again; the same table keeps
  // its rows, so a Watch button pressed just then is still the one there.
  const button = await other.$('#world-games li button');
  await other.click('#menu-close');
  await other.click('#menu-button');
  await other.waitForNetworkIdle({ idleTime: 300, timeout: 10000 });
  assert.equal(await button.evaluate((b) => b.isConnected), true, 'the rows were made anew for the same table');
  await button.click();
  await other.waitForFunction(() => /\(watching/.test(document.title), { timeout: 10000, polling: 20 });
  await other.waitForFunction(() => /ended: press a key/.test(document.title), { timeout: 100000, polling: 50 });
  const watched = JSON.parse(await other.evaluate(() => UTF8ToString(_qeb_web_watch_state())));
  const copy = await (await fetch(hall.url + `api/games/${top[0].id}.replay`)).text();
  assert.deepEqual(watched, driverEndState(nativeDriver, copy.split('\n').filter((l) => l !== '')));
  // A key at the end: the title page, and no best player came of it.
  await other.focus('#screen');
  await other.keyboard.press('KeyX');
  await waitProbe(other, Probe.Page, 1, 5000);
  assert.equal(await probe(other, Probe.ScoreCount), 0, 'the watching reached the best players');
});

test('the page published without a hall shows no table and says nothing of one', { timeout: 60000 }, async (t) => {
  const { server, chromium } = await serveAndLaunch(t, buildWeb);
  const { page, errors } = await openAt(chromium.browser, server.url);
  assert.equal(await page.evaluate(() => window.qebWorld), 'none');
  await page.click('#menu-button');
  assert.equal(await page.$eval('#world', (e) => e.hidden), true);
  assert.equal(await page.$eval('#world', (e) => getComputedStyle(e).display), 'none');
  assert.deepEqual(await page.evaluate(() => Module.qebPage.messages), []);
  // The browser's own line for the missing table is the only error.
  assert.deepEqual(errors.filter((e) => !/404/.test(e)), []);
});

// What the page makes of what comes back from the address of the table
// and of the games sent, with the hall's answers played by the browser's
// request interception: no table for anything that is not the table, the
// players' names as text, and one line for each verdict.
test('what is not the table hides it, names are text, and each answer to a game sent is one line', { timeout: 90000 }, async (t) => {
  const { server, chromium } = await serveAndLaunch(t, buildWeb);
  const json = (status, body) => ({ status, contentType: 'application/json', body: JSON.stringify(body) });
  const answer = { top: null, post: null };
  const opened = async (top) => {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      const url = new URL(r.url());
      const reply = url.pathname === '/api/top' ? answer.top : url.pathname === '/api/games' ? answer.post : undefined;
      if (reply === undefined) r.continue();
      else if (reply === 'hang') { /* no answer at all */ }
      else if (reply === 'fail') r.abort('connectionrefused');
      else r.respond(reply);
    });
    answer.top = top;
    await page.goto(server.url);
    await waitReady(page);
    await page.waitForFunction(() => window.qebWorld !== undefined, { timeout: 10000, polling: 20 });
    return page;
  };

  for (const [why, top] of [
    ['an HTML page where the table would be', { status: 200, contentType: 'text/html', body: '<!doctype html><p>hi' }],
    ['JSON that is not the table', json(200, { hello: 'world' })],
    ['JSON that does not parse', { status: 200, contentType: 'application/json', body: '{"games": [' }],
    ['no connection', 'fail'],
    ['no answer', 'hang'],
  ]) {
    const page = await opened(top);
    assert.equal(await page.evaluate(() => window.qebWorld), 'none', why);
    assert.equal(await page.$eval('#world', (e) => e.hidden), true, why);
    assert.deepEqual(await page.evaluate(() => Module.qebPage.messages), [], why);
    await page.browserContext().close();
  }

  const game = { id: 7, rank: 3, name: '<img src=x onerror="window.pwned=1">', score: 120, boards: 2,
                 ticks: 900, date: '2027-01-01', received: '2027-01-01T10:00:00Z', replay: '/api/games/7.replay' };
  const page = await opened(json(200, { total: 1, offset: 0, limit: 20, games: [game] }));
  await page.click('#menu-button');
  assert.deepEqual(await worldRows(page), [`3. ${game.name} \u00b7 120 \u00b7 2 boards \u00b7 2027-01-01`]);
  assert.equal(await page.$$eval('#world img', (i) => i.length), 0);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  await page.click('#menu-close');

  const sent = async (reply) => {
    answer.post = reply;
    await page.evaluate(() => Module.qebPage.kept('replays/000120-Bo-2027-01-01.replay', new TextEncoder().encode('seed 1\n')));
    await page.click('#send-yes');
    await page.waitForFunction(() => !/^(Sending…)?$/.test(document.getElementById('send-outcome').textContent),
                               { timeout: 40000, polling: 20 });
    return [await page.$eval('#send-outcome', (e) => e.textContent), await page.$eval('#send-yes', (e) => e.hidden)];
  };
  for (const [reply, line, done] of [
    [json(201, { status: 'accepted', game }), 'Accepted: rank 3 in the world table, with 120 points.', true],
    [json(409, { status: 'duplicate', reason: 'this game is in the table already, as game 7', game }),
     'Already in the world table, at rank 3.', true],
    [json(422, { status: 'not-a-game', reason: 'the recording holds no game' }),
     'Refused (not-a-game): the recording holds no game.', true],
    [json(503, { status: 'busy', reason: 'the hall has more games to check than it can hold; send it again shortly' }),
     'The hall is busy: the hall has more games to check than it can hold; send it again shortly.', false],
    [json(429, { status: 'rate-limited', reason: 'too many games from this address; wait a minute' }),
     'Not taken just now: too many games from this address; wait a minute.', false],
    ['fail', 'Not sent: the hall could not be reached (Failed to fetch).', false],
  ]) {
    assert.deepEqual(await sent(reply), [line, done], line);
  }
});
