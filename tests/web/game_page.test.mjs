// The web page as a player meets it, in headless chromium: the menu, a
// match with one move of ours and the computer's, back to the menu, Quit;
// the canvas's fit; and the page's messages when WebGL or a file is missing.
// Pixels are read from the canvas in virtual units (640 x 512).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  clickAt, frames, grab, launchBrowser, loadGame, movePointer, newGamePage, pageUrl, share, waitFor,
} from './browser.mjs';

const bright = (p) => Math.max(...p) > 200;
const bluish = (p) => p[2] > p[0] + 12 && p[2] > p[1] + 12;
const white = (p) => Math.min(...p) > 200;
// The three cars' tints: seat 0 orange, seat 1 green, seat 2 purple.
const carColours = [
  (p) => p[0] > p[1] + 40 && p[0] > p[2] + 60,
  (p) => p[1] > p[0] + 40 && p[1] > p[2] + 20,
  (p) => p[2] > p[1] + 60 && p[2] > p[0] + 20,
];
// The start nodes 0, 1 and 2 of the board table, where seats 0 to 2 begin.
const startNodes = [[365, 132], [377, 133], [388, 135]];
const menuButtonTops = { 'Single player': 150, 'Two players': 200, 'Three players': 250, Quit: 400 };

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function carAt(page, seat, [x, y]) {
  return share(await grab(page, x - 4, y - 4, 8, 8), carColours[seat]) > 0.3;
}

async function menuShown(page) {
  const logo = share(await grab(page, 64, 8, 512, 112), bright);
  const buttons = {};
  for (const [label, y] of Object.entries(menuButtonTops))
    buttons[label] = share(await grab(page, 200, y + 4, 240, 32), bluish);
  return { logo, buttons };
}

function assertMenu({ logo, buttons }) {
  assert.ok(logo > 0.05, `the logo is not drawn (bright share ${logo.toFixed(3)})`);
  for (const [label, s] of Object.entries(buttons))
    assert.ok(s > 0.5, `the "${label}" button is not drawn (face share ${s.toFixed(3)})`);
}

// Blobs of at least minPixels changed pixels between two grabs of the same
// rectangle, as centres in virtual units, leaving out a disc to ignore.
function changedBlobs(a, b, ignore, minPixels = 150) {
  const changed = new Uint8Array(a.w * a.h);
  for (let j = 0; j < a.h; j++)
    for (let i = 0; i < a.w; i++) {
      const vx = (a.x + i) / 1.5, vy = (a.y + j) / 1.5;
      if (Math.hypot(vx - ignore.x, vy - ignore.y) < ignore.r) continue;
      const k = 4 * (j * a.w + i);
      const d = Math.abs(a.data[k] - b.data[k]) + Math.abs(a.data[k + 1] - b.data[k + 1]) +
                Math.abs(a.data[k + 2] - b.data[k + 2]);
      if (d > 80) changed[j * a.w + i] = 1;
    }
  const blobs = [];
  for (let start = 0; start < changed.length; start++) {
    if (changed[start] !== 1) continue;
    let n = 0, sx = 0, sy = 0;
    const stack = [start];
    changed[start] = 2;
    while (stack.length) {
      const k = stack.pop();
      const i = k % a.w, j = (k - i) / a.w;
      n++; sx += i; sy += j;
      for (const [di, dj] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= a.w || nj >= a.h || changed[nj * a.w + ni] !== 1) continue;
        changed[nj * a.w + ni] = 2;
        stack.push(nj * a.w + ni);
      }
    }
    if (n >= minPixels) blobs.push({ x: (a.x + sx / n) / 1.5, y: (a.y + sy / n) / 1.5, pixels: n });
  }
  return blobs;
}

describe('a game in the page', () => {
  let page, problems;
  before(async () => {
    ({ page, problems } = await newGamePage(browser));
    assert.equal(await loadGame(page), 'running', 'the game did not start');
  });

  test('the menu is drawn: logo and buttons, no page or WebGL error', async () => {
    assertMenu(await waitFor(async () => {
      const menu = await menuShown(page);
      return menu.logo > 0.05 && Object.values(menu.buttons).every((s) => s > 0.5) ? menu : null;
    }) || await menuShown(page));
    assert.deepEqual(problems, []);
  });

  test('Enter starts a match: the card column and the three cars at the start', async () => {
    await page.keyboard.press('Enter');
    const column = await waitFor(async () => share(await grab(page, 536, 0, 80, 220), white) > 0.3, 3000);
    assert.ok(column, 'no card faces in the column');
    for (let seat = 0; seat < 3; seat++)
      assert.ok(await carAt(page, seat, startNodes[seat]), `car ${seat} is not at its start node`);
  });

  let destination;
  test('clicking a card marks its destinations and asks to pick one', async () => {
    // Pointing at a hand card already marks its destinations: the pointer
    // waits below the hand first, and the board is compared before and
    // after. The arrow drawn at the pointer stays right of x 500.
    await movePointer(page, 576, 400);
    const board = () => grab(page, 0, 60, 500, 452);
    const pickCard = await board();
    const promptWidth = async () => {
      const text = await grab(page, 0, 26, 200, 14);
      let right = 0;
      for (let j = 0; j < text.h; j++)
        for (let i = 0; i < text.w; i++) if (white(text.at(i, j))) right = Math.max(right, i);
      return right / 1.5;
    };
    await clickAt(page, 576, 40);
    await frames(page);
    // "Pick destination" is longer than "Pick card"; the prompt blinks.
    const width = await waitFor(async () => { const w = await promptWidth(); return w > 95 ? w : 0; }, 3000);
    assert.ok(width, `no "Pick destination" prompt (widest text ${(await promptWidth()).toFixed(0)} units)`);
    const blobs = changedBlobs(pickCard, await board(), { x: 377, y: 125, r: 26 });
    assert.ok(blobs.length > 0, 'no destination marks on the board');
    destination = blobs.sort((a, b) => b.pixels - a.pixels)[0];
  });

  test('clicking a destination moves the car; the computer seats then move theirs', async () => {
    assert.ok(destination, 'needs the destination found by the test before');
    await clickAt(page, destination.x, destination.y);
    const arrived = await waitFor(async () =>
      !(await carAt(page, 0, startNodes[0])) &&
      share(await grab(page, destination.x - 10, destination.y - 10, 20, 20), carColours[0]) > 0.05, 3000);
    assert.ok(arrived, `car 0 did not move to (${destination.x.toFixed(0)}, ${destination.y.toFixed(0)})`);
    const computersMoved = await waitFor(async () =>
      !(await carAt(page, 1, startNodes[1])) && !(await carAt(page, 2, startNodes[2])), 10000, 200);
    assert.ok(computersMoved, 'the computer seats did not move');
    assert.deepEqual(problems, []);
  });

  test('Escape returns to the menu', async () => {
    await page.keyboard.press('Escape');
    const menu = await waitFor(async () => {
      const m = await menuShown(page);
      return m.logo > 0.05 && Object.values(m.buttons).every((s) => s > 0.5) ? m : null;
    }, 3000);
    assertMenu(menu || await menuShown(page));
  });

  test('Quit closes the game and the page says so', async () => {
    await clickAt(page, 320, 420);
    const state = await waitFor(() => page.evaluate(() =>
      window.vantrelPage.state === 'closed' ? window.vantrelPage.state : null), 3000);
    assert.equal(state, 'closed');
    const shown = await page.evaluate(() => ({
      message: document.getElementById('message').innerText,
      canvas: getComputedStyle(document.getElementById('game')).visibility,
    }));
    assert.deepEqual(shown, { message: 'game closed; reload to play again', canvas: 'hidden' });
    assert.deepEqual(problems, []);
  });
});

test('the canvas keeps 5:4 and fits any window; full screen takes the whole screen', async () => {
  const { page } = await newGamePage(browser);
  assert.equal(await loadGame(page), 'running');
  const canvasBox = () => page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  for (const [w, h] of [[1600, 700], [700, 1000], [1280, 1024]]) {
    await page.setViewport({ width: w, height: h });
    const r = await canvasBox();
    assert.ok(Math.abs(r.width / r.height - 1.25) < 0.01, `${w} x ${h}: canvas ${r.width} x ${r.height}`);
    assert.ok(r.left >= 0 && r.top >= 0 && r.left + r.width <= w + 0.5 && r.top + r.height <= h + 0.5,
      `${w} x ${h}: the canvas leaves the window`);
    assert.ok(Math.abs(r.width - w) < 1 || Math.abs(r.height - (h - 40)) < 1,
      `${w} x ${h}: the canvas does not fill the window in one direction`);
  }
  await page.click('#fullscreen');
  const full = await waitFor(() => page.evaluate(() => document.body.classList.contains('full')), 2000);
  assert.ok(full, 'the full-screen button did nothing');
  const r = await canvasBox();
  const view = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  assert.ok(Math.abs(r.width - view.w) < 1 || Math.abs(r.height - view.h) < 1, 'full screen does not fill the screen');
  await page.close();
});

// What the page says instead of a blank canvas.
describe('the page when something is missing', async () => {
  const data = Buffer.from(await (await fetch(new URL('vantrel.data', pageUrl))).arrayBuffer());
  const serve = (file, respond) => async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (new URL(request.url()).pathname.endsWith(`/${file}`)) respond(request);
      else request.continue();
    });
  };
  const cases = [
    {
      name: 'no WebGL',
      beforeLoad: (page) => page.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
        };
      }),
      message: /draws with WebGL, which this browser does not offer/,
    },
    {
      name: 'the data file is not found',
      beforeLoad: serve('vantrel.data', (r) => r.respond({ status: 404, body: 'not found' })),
      message: /vantrel\.data could not be loaded \(the server answered 404\)/,
    },
    {
      name: 'the data file is cut short',
      beforeLoad: serve('vantrel.data', (r) => r.respond({
        status: 200, contentType: 'application/octet-stream', body: data.subarray(0, data.length >> 1),
      })),
      message: /vantrel\.data did not download completely \(\d+ of \d+ bytes\)/,
    },
    {
      name: 'the code file is not found',
      beforeLoad: serve('vantrel.wasm', (r) => r.respond({ status: 404, body: 'not found' })),
      message: /vantrel\.wasm could not be loaded/,
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page } = await newGamePage(browser, { beforeLoad: c.beforeLoad });
      assert.equal(await loadGame(page), 'failed');
      const shown = await page.evaluate(() => ({
        message: document.getElementById('message').innerText,
        visible: getComputedStyle(document.getElementById('message')).display !== 'none',
      }));
      assert.match(shown.message, c.message);
      assert.ok(shown.visible, 'the message is hidden');
      await page.close();
    });
  }
});
