// Online play in the page against a real vantrel-server that serves the
// page itself (so each page talks to the server it came from): a desktop
// page makes a room from the menu; the address bar shows the room's link;
// a phone (by touch) opens that link and is in the room at once; a tablet
// (by touch) types the room's code into the browser's dialog; the phone
// starts the match and the three play from the keys, no seat left to the
// computer; the server is killed and started again on its port in the middle
// and both pages play on; the phone's page is reloaded and goes back to
// its seat by itself. The server's room file tells who moved.
//   VANTREL_SERVER_PROGRAM   vantrel-server (default: build-web/native's)
//   VANTREL_WEB_FOLDER       the page (default: dist/web)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { KnownDevices } from 'puppeteer-core';
import { clickAt, gameStarted, launchBrowser, newGamePage, sleep, startRoomServer, tapAt, waitFor } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const serverProgram = process.env.VANTREL_SERVER_PROGRAM || path.join(root, 'build-web/native/vantrel-server');
const webFolder = process.env.VANTREL_WEB_FOLDER || path.join(root, 'dist/web');
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'online-test-'));
const roomFile = path.join(work, 'rooms.db');

// vantrel-server on `port` (0: the kernel picks), serving the page and
// keeping its rooms in roomFile.
const startServer = (port) =>
  startRoomServer(serverProgram, ['--port', String(port), '--web', webFolder, '--data', roomFile]);

// The moves the people of seat `seat` made in the room so far, as the
// shell tests read them (scripts/lib/room-file.sh).
function movesBy(seat) {
  const read = '. "$0" && movesBy "$1" "$2"';
  try {
    return Number(execFileSync('sh', ['-c', read, path.join(root, 'scripts/lib/room-file.sh'), roomFile,
                                      String(seat)]).toString());
  } catch {
    return 0;
  }
}

let browser, running;
before(async () => {
  for (const needed of [serverProgram, path.join(webFolder, 'index.html')])
    assert.ok(fs.existsSync(needed), `${needed} is missing: tests/web/check-web.sh builds it`);
  browser = await launchBrowser();
});
after(async () => {
  if (running && running.server.exitCode === null) running.server.kill('SIGKILL');
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Keys to both pages until seat 0 made `a` moves and seat 1 `b`: the page
// whose turn it is not ignores them.
async function playUntil(pages, a, b) {
  const done = () => movesBy(0) >= a && movesBy(1) >= b;
  for (let round = 0; round < 80 && !done(); round++)
    for (const page of pages)
      for (const key of ['Tab', 'Enter', 'Tab', 'Enter']) {
        await page.keyboard.press(key);
        await sleep(60);
      }
  return done();
}

test('a room made in one page, joined by its link on a phone, played through a server restart and a reload',
     async () => {
  running = startServer(0);
  const url = await running.url;
  const port = new URL(url).port;

  // Each page its own device: a browser context of its own (its own
  // local storage, where a seat's token is kept).
  const desktop = await newGamePage(await browser.createBrowserContext());
  const a = desktop.page;
  await a.goto(`${url}index.html`);
  assert.equal(await gameStarted(a), 'running');
  await clickAt(a, 320, 320); // "Play online"
  await clickAt(a, 320, 220); // "Create room"
  const link = await waitFor(() => a.evaluate(() => (/#room=\w{9}$/.test(location.href) ? location.href : '')), 10000);
  assert.ok(link, 'the address bar does not show the room\'s link');

  const phone = await newGamePage(await browser.createBrowserContext(), { device: KnownDevices['Pixel 5'] });
  const b = phone.page;
  await b.goto(link);
  assert.equal(await gameStarted(b), 'running');
  await sleep(1500); // joined: the room's lobby

  // A tablet is told the code: "Join room" asks with the browser's dialog
  // (the tablet's keyboard), and the code typed in any case, with a dash.
  const tablet = await newGamePage(await browser.createBrowserContext(), { device: KnownDevices['iPad Mini'] });
  const c = tablet.page;
  const code = link.slice(-9);
  c.on('dialog', (dialog) => dialog.accept(`${code.slice(0, 4).toLowerCase()}-${code.slice(4)}`));
  await c.goto(`${url}index.html`);
  assert.equal(await gameStarted(c), 'running');
  await tapAt(c, 320, 320); // "Play online"
  await tapAt(c, 320, 270); // "Join room"
  assert.ok(await waitFor(() => c.evaluate((room) => location.hash === `#room=${room}`, code), 10000),
            'the tablet did not join the room by its code');
  await sleep(1000);

  await tapAt(b, 320, 320); // "Start": no seat is left to the computer
  assert.ok(await playUntil([a, b, c], 2, 2),
            `the people did not move: seat 0 made ${movesBy(0)} moves, seat 1 ${movesBy(1)}`);
  assert.ok(movesBy(2) >= 1, 'the tablet\'s seat did not move');

  // The server killed and started again on its port, with its rooms.
  running.server.kill('SIGKILL');
  await running.ended;
  running = startServer(port);
  await running.url;
  assert.ok(await playUntil([a, b, c], movesBy(0) + 1, movesBy(1) + 1),
            `after the server's restart: seat 0 made ${movesBy(0)} moves, seat 1 ${movesBy(1)}`);

  // The phone's page reloaded: back to its seat by itself.
  await b.reload();
  assert.equal(await gameStarted(b), 'running');
  assert.ok(await playUntil([a, b, c], movesBy(0), movesBy(1) + 1),
            `after the reload seat 1 did not move again (${movesBy(1)} moves)`);
  // The browser says so on its console when a connection to the stopped
  // server fails: that is the restart, not a fault.
  const problems = [...desktop.problems, ...phone.problems, ...tablet.problems].filter((p) => !/WebSocket connection to/.test(p));
  assert.deepEqual(problems, []);
});
