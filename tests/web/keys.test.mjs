// A match in the web page from the keyboard alone: no pointer moves, no
// finger touches. Enter on the menu, then moves by the number keys, Tab and
// Enter, with the computer's seats playing between them.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { frames, grab, launchBrowser, loadGame, newGamePage, share, sleep, waitFor } from './browser.mjs';
import { carAt, startNodes, white } from './game_screen.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// The seat label's pixels: "Player 1 (human)" as first seen.
const label = async (page) => (await grab(page, 0, 0, 200, 22)).data;
const sameLabel = (a, b) => a.length === b.length && a.every((v, k) => Math.abs(v - b[k]) < 40);

test('a match played with the keys only: several moves of player 1, the computer seats between them', async () => {
  const { page, problems } = await newGamePage(browser);
  assert.equal(await loadGame(page), 'running');
  await page.keyboard.press('Enter');
  assert.ok(await waitFor(async () => share(await grab(page, 536, 0, 80, 220), white) > 0.3, 4000),
    'Enter did not start a match');
  await sleep(600); // the column slides in
  const myTurn = await label(page);

  const keySets = [['1', 'Tab', 'Enter'], ['Tab', 'Enter', 'Tab', 'Enter'], ['ArrowDown', 'Enter', 'ArrowRight', 'Enter']];
  for (const [n, keys] of keySets.entries()) {
    for (const key of keys) {
      await page.keyboard.press(key);
      await frames(page, 3); // a frame lists the chosen card's destinations
    }
    assert.ok(await waitFor(async () => !sameLabel(await label(page), myTurn), 4000),
      `move ${n + 1} by ${keys.join(', ')}: the turn did not pass`);
    if (n === 0) assert.ok(!(await carAt(page, 0, startNodes[0])), 'the orange car did not leave its start');
    assert.ok(await waitFor(async () => sameLabel(await label(page), myTurn), 15000, 200),
      `after move ${n + 1} the turn did not come back to player 1`);
    await frames(page, 3); // the frame after the hand-over marks the playable cards
  }
  assert.deepEqual(problems, []);
  await page.close();
});
