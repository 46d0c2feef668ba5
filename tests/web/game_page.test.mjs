// The web page as a player meets it, in headless chromium: the menu, a
// match with one move of ours and the computer's, back to the menu, Quit;
// the canvas's fit; and the page's messages when WebGL or a file is missing.
// Pixels are read from the canvas in virtual units (640 x 512).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  clickAt, frames, gameStarted, grab, launchBrowser, loadGame, movePointer, newGamePage, pageUrl, share, waitFor,
} from './browser.mjs';
import {
  assertMenu, carAt, carColours, changedBlobs, menuShown, startNodes, waitForMenu, white,
} from './game_screen.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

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
      return right / text.scale;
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
      message: document.getElementById('message-text').innerText,
      again: getComputedStyle(document.getElementById('again')).display !== 'none',
      canvas: getComputedStyle(document.getElementById('game')).visibility,
    }));
    assert.deepEqual(shown, { message: 'Game closed.', again: true, canvas: 'hidden' });
    assert.deepEqual(problems, []);
  });

  test('Play again starts the game anew: the menu is back', async () => {
    await page.click('#again');
    await gameStarted(page);
    assertMenu(await waitForMenu(page));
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
    // A first visit: the service worker that the tests before installed
    // would answer from its cache, past the interception.
    await page.setBypassServiceWorker(true);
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
