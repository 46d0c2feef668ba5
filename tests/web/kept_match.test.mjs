// The match kept in the page's local storage: a page closed in the middle
// of a match and opened again opens in that match; the address #new opens
// the menu and forgets nothing; a second tab while the first is open opens
// the menu, says why, and writes nothing over the first one's match.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { frames, grab, launchBrowser, loadGame, newGamePage, pageUrl, share, sleep, waitFor } from './browser.mjs';
import { changedBlobs, waitForMenu, assertMenu, white } from './game_screen.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const label = async (page) => (await grab(page, 0, 0, 200, 22)).data;
const sameLabel = (a, b) => a.length === b.length && a.every((v, k) => Math.abs(v - b[k]) < 40);
const kept = (page) => page.evaluate(() => localStorage.getItem('vantrel.match'));
const inMatch = (page) => page.evaluate(() => Module._vantrel_in_match());
// The board below the seat label and the card column: what a position
// looks like.
const board = (page) => grab(page, 0, 60, 512, 452);
const column = (page) => grab(page, 512, 0, 128, 512);

test('a page closed in the middle of a match opens in it again; #new and a second tab open the menu', async () => {
  const first = await newGamePage(browser, { keptMatch: true });
  assert.equal(await loadGame(first.page), 'running');
  assert.equal(await kept(first.page), null, 'a first visit keeps nothing');
  await first.page.keyboard.press('Enter');
  assert.ok(await waitFor(async () => share(await grab(first.page, 536, 0, 80, 220), white) > 0.3, 4000),
    'Enter did not start a match');
  await sleep(600); // the column slides in
  const myTurn = await label(first.page);
  for (const keys of [['1', 'Tab', 'Enter'], ['Tab', 'Enter', 'Tab', 'Enter']]) {
    for (const key of keys) {
      await first.page.keyboard.press(key);
      await frames(first.page, 3);
    }
    assert.ok(await waitFor(async () => !sameLabel(await label(first.page), myTurn), 4000), 'the turn did not pass');
    assert.ok(await waitFor(async () => sameLabel(await label(first.page), myTurn), 15000, 200),
      'the turn did not come back to player 1');
  }
  await sleep(1600); // the cars arrive, the smoke and the big message fade
  const record = await kept(first.page);
  assert.match(record ?? '', /^vantrel-match 1 1 /, 'no match kept in the local storage');
  const before = { board: await board(first.page), column: await column(first.page) };

  // A second tab while the first is open: the menu, and the notice.
  const second = await newGamePage(browser, { keptMatch: true });
  assert.equal(await loadGame(second.page), 'running');
  assertMenu(await waitForMenu(second.page, 10000));
  assert.ok(share(await grab(second.page, 150, 444, 340, 18), white) > 0.02, 'no notice that the match is open elsewhere');
  await second.page.keyboard.press('Enter'); // a match of its own, not kept
  await sleep(1000);
  assert.equal(await kept(second.page), record, "the second tab wrote over the first one's match");
  await second.page.close();

  // Closed and opened again: the same match, the same position.
  await first.page.close();
  const again = await newGamePage(browser, { keptMatch: true });
  assert.equal(await loadGame(again.page), 'running');
  assert.equal(await inMatch(again.page), 1, 'the page did not open in the kept match');
  await sleep(1600);
  const after = { board: await board(again.page), column: await column(again.page) };
  // Only the arrow bobbing over the car to move (seat 0, whose drawn
  // position the record holds: its x and y follow its node, colour,
  // refuelled, lap, lapArmed, isComputer and computerKind) may differ.
  const fields = record.split(' ');
  const arrow = { x: Number(fields[31]), y: Number(fields[32]) - 12, r: 22 };
  const moved = changedBlobs(before.board, after.board, arrow, 150);
  assert.ok(moved.length === 0, `the board differs: ${JSON.stringify(moved)}`);
  assert.deepEqual(changedBlobs(before.column, after.column, { x: -100, y: -100, r: 0 }, 20), [],
    'the card column differs');
  assert.equal(await kept(again.page), record);
  await again.page.close();

  // #new: the menu, the match still kept.
  const fresh = await newGamePage(browser, { keptMatch: true });
  assert.equal(await loadGame(fresh.page, new URL('index.html#new', pageUrl).href), 'running');
  assertMenu(await waitForMenu(fresh.page, 10000));
  assert.equal(await inMatch(fresh.page), 0);
  assert.equal(await kept(fresh.page), record, '#new forgot the match');
  for (const { problems } of [first, second, again, fresh]) assert.deepEqual(problems, []);
  await fresh.page.close();
});
