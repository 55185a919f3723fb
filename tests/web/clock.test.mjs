// The page's clock in headless Chromium: node clock.test.mjs BUILD_WEB
// The title page sleeps from one of Timer2's seconds to the next; in play
// Timer1 keeps its 30 ms; a hidden tab runs no timer, and on its return the
// ticks it missed are not made up in a burst.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openGame, Probe, serveAndLaunch, sleep, waitProbe } from './harness.mjs';

const [buildWeb] = process.argv.slice(2);
if (!buildWeb) throw new Error('usage: clock.test.mjs BUILD_WEB');

const ticks = (page) => page.evaluate(() => Module._qeb_web_tick_stat(0));
const wakes = (page) => page.evaluate(() => Module.qebPage.wakes);
// Hidden or shown as a tab put behind another one is.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

test('the page wakes for the game\'s deadlines only', { timeout: 90000 }, async (t) => {
  const { server, chromium } = await serveAndLaunch(t, buildWeb);
  const page = await openGame(chromium.browser, server.url);

  await t.test('the title page wakes about once a second', async () => {
    await sleep(500);
    const before = await wakes(page);
    await sleep(3000);
    const woke = (await wakes(page)) - before;
    assert.ok(woke >= 2 && woke <= 6, `woke ${woke} times in 3 s`);
  });

  await t.test('in play the page wakes once a tick, and Timer1 keeps 30 ms on average', async () => {
    await page.keyboard.press('Enter');
    await waitProbe(page, Probe.Page, 0, 5000);
    await page.keyboard.press('KeyM');  // auto-move: the ball is never lost
    await page.keyboard.press('Space');
    await page.evaluate(() => Module._qeb_web_reset_tick_stats());
    const wokeBefore = await wakes(page);
    await sleep(4000);
    // One wake a tick: a second clock beside the first one would wake the
    // page about twice as often as the game ticks.
    const [woke, ticked] = [(await wakes(page)) - wokeBefore, await ticks(page)];
    assert.ok(woke <= ticked * 1.2 + 3, `woke ${woke} times for ${ticked} ticks`);
    // The page wakes for each deadline on Timer1's own grid; a clock that
    // drifted, or one held to the display's frames (33.3 ms at 60 Hz),
    // is off by far more than the millisecond a loaded machine may cost.
    // (The browser bench gives the figure itself.)
    const mean = await page.evaluate(() => Module._qeb_web_tick_stat(3));
    assert.ok(Math.abs(mean - 30) <= 1, `Timer1's mean interval is ${mean} ms`);
  });

  await t.test('a hidden tab does not tick, and makes up for nothing when it shows again', async () => {
    await setHidden(page, true);
    await sleep(100);
    const hiddenAt = await ticks(page);
    await sleep(1500);
    assert.equal(await ticks(page), hiddenAt, 'the game ticked in a hidden tab');
    await setHidden(page, false);
    // Hiding the tab paused the game, as the player's Pause key does; the
    // player's Space goes on from there.
    await sleep(100);
    assert.equal(await ticks(page), hiddenAt, 'the game went on by itself when the tab showed again');
    await page.keyboard.press('Space');
    const resumedAt = await ticks(page);
    await sleep(300);
    const after = (await ticks(page)) - resumedAt;
    // 300 ms hold 10 ticks; the 50 missed while hidden must not come too.
    assert.ok(after >= 3 && after <= 13, `${after} ticks in the 300 ms after the game went on`);
  });
});
