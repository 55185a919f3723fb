// The page's pictures for docs/web: the title page on two desktop screens
// (one with the menu open), a phone upright and sideways (each also in a
// paused game), and device-pixel ratios of 2 and 3.
//   node screenshots.mjs BUILD_WEB OUT_DIR [PREFIX]
// Each screen is a browser of its own, launched with its ratio, so that
// the pictures hold real device pixels.
import fs from 'node:fs';
import path from 'node:path';

import { launch, serve, setPhone, sleep, waitReady } from './harness.mjs';

const [buildWeb, out, prefix = ''] = process.argv.slice(2);
if (!buildWeb || !out) throw new Error('usage: screenshots.mjs BUILD_WEB OUT_DIR [PREFIX]');

const kScreens = [
  { name: 'desktop-1366x768', width: 1366, height: 768, ratio: 1, extra: 'menu' },
  { name: 'desktop-1920x1080', width: 1920, height: 1080, ratio: 1 },
  { name: 'desktop-1366x768-dpr2', width: 1366, height: 768, ratio: 2 },
  { name: 'phone-390x844-dpr3', width: 390, height: 844, ratio: 3, phone: true, extra: 'play' },
  { name: 'phone-844x390-dpr3', width: 844, height: 390, ratio: 3, phone: true, extra: 'play' },
  { name: 'phone-390x844-dpr2', width: 390, height: 844, ratio: 2, phone: true },
];

fs.mkdirSync(out, { recursive: true });
const server = await serve(buildWeb);
try {
  for (const screen of kScreens) {
    const chromium = await launch({ ratio: screen.ratio });
    try {
      const page = await chromium.browser.newPage();
      if (screen.phone) await setPhone(page, screen.width, screen.height);
      else await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: 0 });
      await page.goto(server.url);
      await waitReady(page);
      await sleep(300);
      const file = path.join(out, `${prefix}${screen.name}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      if (screen.extra === 'menu') {
        await page.click('#menu-button');
        await sleep(100);
        await page.screenshot({ path: path.join(out, `${prefix}${screen.name}-menu.png`) });
      } else if (screen.extra === 'play') {
        // A game begun, its ball released and paused, the hint gone.
        const at = (x, y) => page.evaluate((gx, gy) => {
          const r = document.getElementById('screen').getBoundingClientRect();
          return [r.x + (gx + 0.5) * r.width / 224, r.y + (gy + 0.5) * r.height / 259];
        }, x, y);
        await page.touchscreen.tap(...(await at(56, 234)));
        await page.waitForFunction(() => Module._qeb_web_probe(0) === 0, { timeout: 5000 });
        await sleep(400);
        await page.touchscreen.tap(...(await at(112, 120)));
        await sleep(300);
        await page.tap('#pause');
        await sleep(200);
        await page.screenshot({ path: path.join(out, `${prefix}${screen.name}-paused.png`) });
      }
    } finally {
      await chromium.close();
    }
  }
} finally {
  await server.close();
}
