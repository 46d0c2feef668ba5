// Debian's chromium, headless with its software WebGL, driven through
// puppeteer-core, and what the tests need to read the game's canvas.
import puppeteer from 'puppeteer-core';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const pageUrl = process.env.VANTREL_WEB_URL;
if (!pageUrl) throw new Error('VANTREL_WEB_URL is not set: tests/web/check-web.sh serves dist/web and sets it');

// Without the background-networking flags chromium keeps reaching for the
// network, which this closed machine refuses; a fresh profile each launch.
// `args`: more of chromium's flags.
export async function launchBrowser({ args = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           ...args],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A new tab with the drawing buffer kept after each frame, so that the
// canvas can be read inside the page at any time (a screenshot would make
// the software renderer draw the whole page again). Collects page errors
// and the console's WebGL errors in `problems`.
// `device`, one of puppeteer's KnownDevices, emulates a phone or a tablet
// with its touch screen instead of a desktop window.
// The game keeps a running match in the site's local storage and opens in
// it next time: a page starts with none kept, as on a first visit, unless
// `keptMatch` is set (the tests of the kept match).
export async function newGamePage(browser, { width = 1000, height = 860, device, beforeLoad, keptMatch = false } = {}) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport({ width, height });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error' || /WebGL:|GL_INVALID|INVALID_ENUM|INVALID_VALUE|INVALID_OPERATION/.test(text))
      problems.push(`console ${message.type()}: ${text}`);
  });
  if (!keptMatch)
    await page.evaluateOnNewDocument(() => { try { localStorage.removeItem('vantrel.match'); } catch (e) { /* none */ } });
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      if (/webgl/.test(type)) attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
      return getContext.call(this, type, attributes);
    };
    // A rectangle of the game's drawing buffer as RGBA bytes, in base64
    // (a plain array of numbers is slow to hand over).
    window.readGamePixels = (x, y, w, h) => {
      const source = document.getElementById('game');
      const copy = document.createElement('canvas');
      copy.width = w;
      copy.height = h;
      const context = copy.getContext('2d');
      context.drawImage(source, -x, -y);
      const bytes = context.getImageData(0, 0, w, h).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
  });
  if (beforeLoad) await beforeLoad(page);
  return { page, problems };
}

// `promise`, or an error naming what was awaited once `ms` have passed
// without it settling.
export function within(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// page.waitForFunction(check) for up to `ms`; its timeout names `what`
// instead of puppeteer's bare "Waiting failed".
export async function waitInPage(page, check, ms, what) {
  try {
    await page.waitForFunction(check, { timeout: ms });
  } catch (error) {
    if (error?.name !== 'TimeoutError') throw error;
    throw new Error(`no ${what} within ${ms / 1000} s`);
  }
}

// Waits until the game runs or the page gives up.
export async function gameStarted(page) {
  await waitInPage(page, () => window.vantrelPage.state !== 'loading', 60000,
                   'end of the page\'s loading (window.vantrelPage.state still \'loading\')');
  return page.evaluate(() => window.vantrelPage.state);
}

// Loads the page and waits until the game runs or the page gives up.
export async function loadGame(page, url = new URL('index.html', pageUrl).href) {
  await page.goto(url);
  return gameStarted(page);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game draws in virtual units, 640 x 512, onto a drawing buffer that
// the page sizes to the screen's pixels: pixels per unit.
export const gameScale = (page) => page.evaluate(() => document.getElementById('game').width / 640);

// An image of a rectangle in virtual units: { w, h, scale, at(x, y) -> [r, g, b] }
// with x and y in pixels from the rectangle's corner.
export async function grab(page, x, y, w, h) {
  const scale = await gameScale(page);
  const px = Math.round(x * scale), py = Math.round(y * scale);
  const pw = Math.round(w * scale), ph = Math.round(h * scale);
  const data = Buffer.from(await page.evaluate((a, b, c, d) => window.readGamePixels(a, b, c, d), px, py, pw, ph),
                           'base64');
  return {
    x: px, y: py, w: pw, h: ph, scale, data,
    at(i, j) { const k = 4 * (j * pw + i); return [data[k], data[k + 1], data[k + 2]]; },
  };
}

// Share of the pixels of an image for which test([r, g, b]) holds.
export function share(image, test) {
  let hits = 0;
  for (let j = 0; j < image.h; j++)
    for (let i = 0; i < image.w; i++)
      if (test(image.at(i, j))) hits++;
  return hits / (image.w * image.h);
}

// Where a point in virtual units is on the page, through the canvas's
// scaling: the clicks go where a person's would.
export async function pagePoint(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: rect.left + (x / 640) * rect.width, y: rect.top + (y / 512) * rect.height };
}

// Waits until the page has drawn `count` more frames: the game runs one
// pass of its loop per frame.
export function frames(page, count = 2) {
  return page.evaluate((n) => new Promise((resolve) => {
    const next = () => (n-- > 0 ? requestAnimationFrame(next) : resolve());
    next();
  }), count);
}

// Moves the pointer there and clicks, each step seen by a pass of the
// game's loop: a press and release that reach the game in the same pass
// do not activate a menu button.
export async function movePointer(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await frames(page);
}

// A finger's tap: down, a pass of the game's loop, up. `tap` lets the
// browser send both at once, as a quick tap does.
export async function tapAt(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
  await frames(page);
}

export async function clickAt(page, x, y) {
  await movePointer(page, x, y);
  await page.mouse.down();
  await frames(page);
  await page.mouse.up();
  await frames(page);
}

// Polls check() until it returns something truthy; returns its last value.
export async function waitFor(check, timeoutMs = 5000, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  let value = await check();
  while (!value && Date.now() < end) {
    await sleep(everyMs);
    value = await check();
  }
  return value;
}

// A web server of its own for a test that has to stop it: python's
// http.server, as the README serves the page, on a port the kernel picks.
// Resolves to { url, stop() }.
// A server that has not said its port within 10 s is stopped.
export function serveFolder(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                         { stdio: ['ignore', 'pipe', 'ignore'] });
    let said = '';
    const timer = setTimeout(() => {
      server.removeAllListeners('exit');
      server.kill('SIGKILL');
      reject(new Error(`the web server for ${folder} did not say its port within 10 s: ${said}`));
    }, 10000);
    server.on('error', (error) => { clearTimeout(timer); reject(error); });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the web server for ${folder} ended (status ${code}): ${said}`));
    });
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (!port) return;
      clearTimeout(timer);
      server.stdout.removeAllListeners('data');
      server.stdout.resume();
      resolve({
        url: `http://127.0.0.1:${port[1]}/`,
        stop: () => new Promise((done) => {
          if (server.exitCode !== null || server.signalCode !== null) return done();
          server.removeAllListeners('exit');
          server.on('exit', () => done());
          server.kill();
        }),
      });
    });
  });
}

// A room server (`program`, vantrel-server) on 127.0.0.1 with `options`
// (--port, --web, --data...). Returns { server, url, ended }: the child
// process, a promise of its URL once it says where it listens (within
// 10 s), and one of its end.
export function startRoomServer(program, options) {
  const server = spawn(program, ['--listen', '127.0.0.1', ...options], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const url = new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const listening = /^vantrel-server: listening on (http:\/\/\S+\/)$/m.exec(output);
      if (listening) resolve(listening[1]);
    });
    server.stderr.on('data', (chunk) => { output += chunk; });
    server.on('exit', (code) => reject(new Error(`vantrel-server ended (${code}): ${output}`)));
    server.on('error', reject);
  });
  const ended = new Promise((resolve) => server.on('exit', resolve));
  return { server, url: within(url, 10000, 'vantrel-server listening'), ended };
}
