// What the browser tests and the browser figures share: the page served
// from build-web on the loopback, Debian's Chromium through puppeteer-core,
// the native replay driver's pictures, and a reader of its PNG files.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of dir on 127.0.0.1 at a free port. serveFrom() points
// the same address at another folder (a new build); close() ends every
// connection too, so that the page is left without a network.
export async function serve(folder) {
  let dir = path.resolve(folder);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  let closed = null;
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    serveFrom: (other) => { dir = path.resolve(other); },
    close: () => {
      if (!closed) {
        closed = new Promise((r) => server.close(r));
        server.closeAllConnections();
      }
      return closed;
    },
  };
}

// Headless Chromium on a new, empty profile (removed by close()). With
// ratio, its screen has that many device pixels to a page pixel, as a
// phone's has: the device pixels are then real ones, where an emulated
// ratio (setViewport's deviceScaleFactor) draws a picture that no screen
// would show, with a row or column doubled here and there.
// The built page served and a browser launched for one test, both closed
// when the test ends.
export async function serveAndLaunch(t, folder, options) {
  const server = await serve(folder);
  const chromium = await launch(options);
  t.after(async () => {
    await chromium.close();
    await server.close();
  });
  return { server, chromium };
}

export async function launch({ ratio = 0 } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qeb-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required',
  ];
  if (ratio) args.push(`--force-device-scale-factor=${ratio}`);
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.QEB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width: 800, height: 900 },
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A phone's screen of width × height page pixels, touch on, at the ratio
// the browser was launched with.
export function setPhone(page, width, height) {
  return page.setViewport({ width, height, deviceScaleFactor: 0, isMobile: true, hasTouch: true, isLandscape: width > height });
}

// A phone (see setPhone) in a fresh browser profile of its own (no stored
// players, no service worker), the page opened and its first frame there.
export async function openPhone(browser, url, { width = 390, height = 844 } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await setPhone(page, width, height);
  await page.goto(url);
  await waitReady(page);
  return page;
}

// The canvas as the screen shows it: its size in device pixels (as the
// browser lays them out for it) and its box in page pixels.
export async function canvasOnScreen(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const observer = new ResizeObserver((entries) => {
      observer.disconnect();
      const device = entries[0].devicePixelContentBoxSize[0];
      const r = canvas.getBoundingClientRect();
      resolve({ width: device.inlineSize, height: device.blockSize, box: { x: r.x, y: r.y, width: r.width, height: r.height } });
    });
    observer.observe(canvas, { box: 'device-pixel-content-box' });
  }));
}

// Opens the page and waits for its first frame.
export async function openGame(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url);
  await waitReady(page);
  return page;
}

export async function waitReady(page) {
  await page.waitForFunction(() => window.qebReady === true, { timeout: 20000, polling: 50 });
}

// A few of the game's variables (frontends/browser/page.cpp, Probe).
export const Probe = {
  Page: 0, NameEntry: 1, Lives: 2, BallY: 3, ScoreCount: 4, SoundOn: 5, AutoMove: 6, Score: 7, Level: 8, Closed: 9,
  PaddleX: 10, PaddleWidth: 11, PaddleStep: 12, PaddleMove: 13, Waiting: 14, BallHeld: 15, BallX: 16,
};
export function probe(page, which) {
  return page.evaluate((w) => Module._qeb_web_probe(w), which);
}
// The name typed so far (0) or a best player's name (1 to 7), as text.
export function gameText(page, which) {
  return page.evaluate((w) => Module.ccall('qeb_web_text', 'string', ['number'], [w]), which);
}
export async function waitProbe(page, which, value, timeout = 30000) {
  await page.waitForFunction((w, v) => Module._qeb_web_probe(w) === v, { timeout, polling: 50 }, which, value);
}

// A game started, lost at the left wall with the paddle held there, and
// name typed into the best players.
export async function loseGameAndEnter(page, name) {
  await page.focus('#screen');
  await page.keyboard.press('Enter');
  await waitProbe(page, Probe.Page, 0, 5000);
  await page.keyboard.press('Space');
  await page.keyboard.down('ArrowLeft');
  await waitProbe(page, Probe.NameEntry, 1, 90000);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await waitProbe(page, Probe.NameEntry, 0, 5000);
}

// The canvas's pixels as RGB bytes, row after row.
export async function canvasRgb(page) {
  const rgba = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// Runs the native replay driver on script (lines) in a folder of its own,
// with an optional score file, and returns the pictures its shot lines
// named, as RGB bytes.
export function nativeShots(driver, lines, scoreFile) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qeb-native-'));
  try {
    fs.mkdirSync(path.join(work, 'win'));
    if (scoreFile) fs.writeFileSync(path.join(work, 'win', 'qtolv_e.dat'), scoreFile);
    fs.writeFileSync(path.join(work, 'script.replay'), lines.join('\n') + '\n');
    execFileSync(path.resolve(driver), ['--dir', path.join(work, 'win'), 'script.replay'], { cwd: work });
    const shots = {};
    for (const line of lines) {
      const m = /^shot \S+ (\S+)$/.exec(line);
      if (m) shots[m[1]] = readPngRgb(path.join(work, m[1]));
    }
    return shots;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The native driver's state (its JSON) after the last of lines, a
// recording or a script.
export function driverEndState(driver, lines) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qeb-watch-'));
  try {
    fs.mkdirSync(path.join(work, 'win'));
    fs.writeFileSync(path.join(work, 'rec.replay'), [...lines, 'state'].join('\n') + '\n');
    const out = execFileSync(path.resolve(driver), ['--dir', path.join(work, 'win'), 'rec.replay'], { cwd: work });
    const states = out.toString().split('\n').filter((l) => l.startsWith('state '));
    return JSON.parse(states[states.length - 1].slice(6));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// An 8-bit RGB PNG (what the driver writes) as RGB bytes.
export function readPngRgb(file) {
  return decodePng(fs.readFileSync(file), file).rgb;
}

// An 8-bit RGB or RGBA PNG (a screenshot) as its size and RGB bytes.
export function decodePng(data, name = 'PNG') {
  let pos = 8, width = 0, height = 0, channels = 3;
  const idat = [];
  while (pos < data.length) {
    const n = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + n);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error(`${name}: not 8-bit RGB or RGBA`);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + n;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const n = channels, stride = width * n, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= n ? out[y * stride + i - n] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= n && y > 0 ? out[(y - 1) * stride + i - n] : 0;
      let v;
      switch (filter) {
        case 0: v = x; break;
        case 1: v = x + a; break;
        case 2: v = x + b; break;
        case 3: v = x + ((a + b) >> 1); break;
        case 4: {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
          break;
        }
        default: throw new Error(`${name}: filter ${filter}`);
      }
      out[y * stride + i] = v & 255;
    }
  }
  if (n === 3) return { width, height, rgb: out };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < out.length; i += 4, j += 3) out.copy(rgb, j, i, i + 3);
  return { width, height, rgb };
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}
