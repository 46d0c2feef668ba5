// The web page in a phone's or a tablet's hand, in headless chromium with
// touch emulation: every move made by taps, what a held finger highlights,
// taps that must do nothing, the page's own control for leaving a match,
// and a page that neither scrolls nor zooms.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { KnownDevices } from 'puppeteer-core';
import { frames, grab, launchBrowser, loadGame, newGamePage, pagePoint, share, tapAt, waitFor } from './browser.mjs';
import { assertMenu, carAt, carColours, changedBlobs, startNodes, waitForMenu, white } from './game_screen.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const board = (page) => grab(page, 0, 60, 500, 452);
const columnShown = async (page) => share(await grab(page, 536, 0, 80, 220), white) > 0.3;
// The hand's three cards, 70 units apart, and what is drawn on them.
const cardCentre = (slot) => [576, 45 + 70 * slot];
const cardImage = (page, slot) => grab(page, 544, 13 + 70 * slot, 64, 64);
const differs = (a, b) => {
  let n = 0;
  for (let k = 0; k < a.data.length; k += 4)
    if (Math.abs(a.data[k] - b.data[k]) + Math.abs(a.data[k + 1] - b.data[k + 1]) > 60) n++;
  return n / (a.w * a.h);
};

// The page has not scrolled or zoomed, and nothing is selected.
const pageStill = (page) => page.evaluate(() => ({
  scale: window.visualViewport ? visualViewport.scale : 1,
  scrollX, scrollY,
  selected: String(getSelection()),
}));
const still = { scale: 1, scrollX: 0, scrollY: 0, selected: '' };

// Starts a one-player match by a tap on "Single player".
async function startByTap(page) {
  assertMenu(await waitForMenu(page, 5000));
  await tapAt(page, 320, 170);
  assert.ok(await waitFor(() => columnShown(page), 4000), 'a tap on "Single player" did not start a match');
  for (let seat = 0; seat < 3; seat++)
    assert.ok(await carAt(page, seat, startNodes[seat]), `car ${seat} is not at its start node`);
}

// Taps a playable card; returns the destinations it marks on the board
// (found by comparing the board before and after).
async function pickCardByTap(page) {
  await frames(page, 4);
  for (let slot = 0; slot < 3; slot++) {
    const before = await board(page);
    await tapAt(page, ...cardCentre(slot));
    await frames(page, 3);
    const blobs = changedBlobs(before, await board(page), { x: 377, y: 125, r: 26 });
    if (blobs.length > 0) return blobs;
  }
  assert.fail('no card tap marked any destination');
}

// A point a fingertip away from `target` (well beyond a mouse's reach)
// that is still nearer to it than to any other mark. A card's destinations
// often stand side by side across the track, their marks run together into
// one blob: above or below its middle, the middle destination is the
// nearest (of two, the earlier listed, a few units either side).
async function besideDestination(page, target, others) {
  const width = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().width);
  const offset = Math.min(26, 25 * 640 / width); // about 25 CSS pixels, in units
  for (const degrees of [270, 90, 0, 180, 225, 315, 45, 135]) {
    const a = (degrees * Math.PI) / 180;
    const p = { x: target.x + offset * Math.cos(a), y: target.y + offset * Math.sin(a) };
    const mine = Math.hypot(p.x - target.x, p.y - target.y);
    if (p.x > 4 && p.x < 500 && p.y > 4 && p.y < 508 &&
        others.every((o) => Math.hypot(p.x - o.x, p.y - o.y) > mine + 6))
      return { ...p, offset };
  }
  return { ...target, offset: 0 };
}

const devices = [
  ['a phone held upright', KnownDevices['Pixel 5']],
  ['a phone on its side', KnownDevices['Pixel 5 landscape']],
  ['a small tablet on its side', KnownDevices['iPad Mini landscape']],
];

for (const [name, device] of devices) {
  describe(`a whole move by taps on ${name}`, () => {
    let page, problems;
    before(async () => {
      ({ page, problems } = await newGamePage(browser, { device }));
      assert.equal(await loadGame(page), 'running', 'the game did not start');
    });
    after(async () => { await page?.close(); });

    test('the menu by a tap, a card by a tap, a destination by a tap beside it; the computer seats move', async () => {
      await startByTap(page);
      const blobs = await pickCardByTap(page);
      const target = blobs.sort((a, b) => b.pixels - a.pixels)[0];
      const tap = await besideDestination(page, target, blobs.filter((b) => b !== target));
      assert.ok(tap.offset > 16, `a tap only ${tap.offset.toFixed(1)} units away proves nothing a mouse could not`);
      await tapAt(page, tap.x, tap.y);
      const arrived = await waitFor(async () =>
        !(await carAt(page, 0, startNodes[0])) &&
        share(await grab(page, target.x - 14, target.y - 10, 28, 20), carColours[0]) > 0.04, 3000);
      assert.ok(arrived, `the orange car did not move to (${target.x.toFixed(0)}, ${target.y.toFixed(0)})`);
      const computersMoved = await waitFor(async () =>
        !(await carAt(page, 1, startNodes[1])) && !(await carAt(page, 2, startNodes[2])), 10000, 200);
      assert.ok(computersMoved, 'the computer seats did not move');
      assert.deepEqual(await pageStill(page), still);
      assert.deepEqual(problems, []);
    });

    test("the page's Leave match control does what Escape does: back to the menu", async () => {
      const leave = await page.$('#leave');
      const box = await leave.boundingBox();
      assert.ok(box && box.width >= 44 && box.height >= 44, `the control is no thumb's size (${JSON.stringify(box)})`);
      const game = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().toJSON());
      const overlaps = box.x < game.right && box.x + box.width > game.left &&
                       box.y < game.bottom && box.y + box.height > game.top;
      assert.ok(!overlaps, 'the control covers the board');
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      assertMenu(await waitForMenu(page));
      assert.equal(await page.evaluate(() => document.getElementById('leave').hidden), true,
        'the control stays on the menu');
    });
  });
}

describe('fingers on a phone held upright', () => {
  let page, problems;
  before(async () => {
    ({ page, problems } = await newGamePage(browser, { device: KnownDevices['Pixel 5'] }));
    assert.equal(await loadGame(page), 'running', 'the game did not start');
    await startByTap(page);
    await waitFor(async () => false, 700); // the column has slid in
  });
  after(async () => { await page?.close(); });

  test('the drawing buffer follows the screen: sharper than the 960 x 768 of old, 5:4, within 1280 x 1024, from the first frame', async () => {
    const size = await page.evaluate(() => {
      const c = document.getElementById('game');
      return { width: c.width, height: c.height, css: c.getBoundingClientRect().width, ratio: devicePixelRatio,
               first: window.vantrelPage.firstBuffer };
    });
    assert.equal(size.width * 4, size.height * 5);
    assert.equal(size.width, Math.floor(Math.min(1280, size.css * size.ratio) / 5) * 5);
    // Opened at that size, not at 960 x 768 and again after: the pictures
    // are loaded once.
    assert.deepEqual(size.first, { width: size.width, height: size.height });
  });

  test('a finger held on a card highlights it; sliding moves the highlight; lifting on the board away from it does nothing', async () => {
    const plainBoard = await board(page);
    const plain = [await cardImage(page, 0), await cardImage(page, 1)];
    const first = await pagePoint(page, ...cardCentre(0));
    const finger = await page.touchscreen.touchStart(first.x, first.y);
    await frames(page, 3);
    assert.ok(differs(plain[0], await cardImage(page, 0)) > 0.05, 'the held card is not highlighted');
    const second = await pagePoint(page, ...cardCentre(1));
    await finger.move(second.x, second.y);
    await frames(page, 3);
    assert.ok(differs(plain[1], await cardImage(page, 1)) > 0.05, 'the highlight did not follow the finger');
    assert.ok(differs(plain[0], await cardImage(page, 0)) < 0.02, 'the first card stays highlighted');
    // Slid onto the board's far corner and lifted there: no card is under
    // the finger, nothing is chosen, no destination is marked.
    const away = await pagePoint(page, 40, 480);
    await finger.move(away.x, away.y);
    await frames(page, 2);
    await finger.end();
    await frames(page, 3);
    assert.ok(differs(plain[0], await cardImage(page, 0)) < 0.02 && differs(plain[1], await cardImage(page, 1)) < 0.02,
      'a card stays highlighted after the finger left');
    assert.deepEqual(changedBlobs(plainBoard, await board(page), { x: 377, y: 125, r: 26 }), [],
      'the lift chose a card: its destinations are marked');
  });

  test('a tap on the board far from any destination does nothing; the chosen card stays', async () => {
    const plainBoard = await board(page);
    const blobs = await pickCardByTap(page);
    // The corner of the board farthest from every destination.
    const clearance = (c) => Math.min(...blobs.map((o) => Math.hypot(c[0] - o.x, c[1] - o.y)));
    const far = [[40, 80], [470, 80], [40, 480], [470, 480]].sort((a, b) => clearance(b) - clearance(a))[0];
    assert.ok(clearance(far) > 80, 'no corner is clear of the destinations');
    await tapAt(page, ...far);
    await frames(page, 3);
    assert.ok(await carAt(page, 0, startNodes[0]), 'the orange car moved');
    const marks = changedBlobs(plainBoard, await board(page), { x: 377, y: 125, r: 26 });
    assert.ok(marks.length > 0, 'the destinations are no longer marked');
  });

  test('taps, drags, a double tap and a pinch neither scroll nor zoom the page', async () => {
    const mid = await pagePoint(page, 250, 300);
    for (let k = 0; k < 2; k++) await page.touchscreen.tap(mid.x, mid.y); // a double tap
    const finger = await page.touchscreen.touchStart(mid.x, mid.y);
    for (let k = 1; k <= 5; k++) await finger.move(mid.x, mid.y - 60 * k);
    await finger.end();
    // A drag below the canvas, on the page itself.
    const below = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().bottom + 60);
    const page2 = await page.touchscreen.touchStart(200, below);
    await page2.move(200, below - 200);
    await page2.end();
    const client = await page.createCDPSession();
    await client.send('Input.synthesizePinchGesture', { x: mid.x, y: mid.y, scaleFactor: 2, gestureSourceType: 'touch' });
    await frames(page, 3);
    assert.deepEqual(await pageStill(page), still);
    assert.deepEqual(problems, []);
  });

  test('a hint to turn the phone shows while it is upright, and goes when closed', async () => {
    const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    assert.equal(await shown(), true);
    await page.tap('#turn-close');
    // The browser makes the tap's click after the finger is lifted: on a
    // busy machine a moment after the tap has returned.
    assert.ok(await waitFor(async () => !(await shown()), 3000), 'the hint stayed after its close button was tapped');
  });

  test('a finger whose end never came holds nothing once it is off the glass: the next finger down plays', async () => {
    await page.tap('#leave');
    assertMenu(await waitForMenu(page));
    // Put down on the canvas, and never lifted as far as the page hears.
    await page.evaluate(() => {
      const canvas = document.getElementById('game');
      const box = canvas.getBoundingClientRect();
      const lost = new Touch({ identifier: 4242, target: canvas, clientX: box.left + 20, clientY: box.bottom - 20 });
      canvas.dispatchEvent(new TouchEvent('touchstart', { touches: [lost], targetTouches: [lost], changedTouches: [lost],
                                                          bubbles: true, cancelable: true }));
    });
    await frames(page, 3);
    await startByTap(page);
  });
});
