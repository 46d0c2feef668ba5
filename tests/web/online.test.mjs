// Online play in the page against a real vantrel-server that serves the
// page itself (so each page talks to the server it came from): a desktop
// page makes a room from the menu; the address bar shows the room's link;
// a phone (by touch) opens that link and is in the room at once; a tablet
// (by touch) types the room's code into the page's text field; the phone
// starts the match and the three play from the keys, no seat left to the
// computer; the server is killed and started again on its port in the middle
// and both pages play on; the phone's page is reloaded and goes back to
// its seat by itself; they play to the end, and each page shows the
// results. Two tabs of one device in one room; a page of another protocol
// version; a phone asleep; a page served over https through a TLS proxy.
// The server's room file tells who moved.
//   VANTREL_SERVER_PROGRAM   vantrel-server (default: build-web/native's)
//   VANTREL_WEB_FOLDER       the page (default: dist/web)
import { after, afterEach, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import tls from 'node:tls';
import { fileURLToPath } from 'node:url';
import { KnownDevices } from 'puppeteer-core';
import { clickAt, gameStarted, launchBrowser, newGamePage, sleep, startRoomServer, tapAt, waitFor } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const serverProgram = process.env.VANTREL_SERVER_PROGRAM || path.join(root, 'build-web/native/vantrel-server');
const webFolder = process.env.VANTREL_WEB_FOLDER || path.join(root, 'dist/web');
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'online-test-'));
let roomFile; // each test's own

// vantrel-server on `port` (0: the kernel picks), serving the page and
// keeping its rooms in roomFile.
function startServer(port, more = []) {
  const started = startRoomServer(serverProgram, ['--port', String(port), '--web', webFolder, '--data', roomFile, ...more]);
  servers.push(started.server);
  return started;
}

// A test's server, on a room file of its own.
async function serverOfItsOwn(name, more = []) {
  roomFile = path.join(work, `${name}.db`);
  running = startServer(0, more);
  return running.url;
}

// A phone's network between a page and the server on `port`: a relay on a
// port the kernel picks. Asleep, it passes nothing either way and closes
// nothing (the server's end may go, the page hears nothing of it); woken,
// the connections of before are cut, as a phone finds them after a night.
async function startRelay(port) {
  const pairs = new Set();
  let asleep = false;
  const relay = net.createServer((page) => {
    const server = net.connect(port, '127.0.0.1');
    const pair = { page, server, dead: false };
    pairs.add(pair);
    page.on('data', (data) => { if (!asleep && !pair.dead) server.write(data); });
    server.on('data', (data) => { if (!asleep && !pair.dead) page.write(data); });
    const end = () => {
      if (asleep) { pair.dead = true; server.destroy(); return; } // the page's end stays open
      page.destroy();
      server.destroy();
      pairs.delete(pair);
    };
    for (const socket of [page, server]) {
      socket.on('close', end);
      socket.on('error', end);
    }
  });
  await new Promise((resolve) => relay.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${relay.address().port}/`,
    sleep() { asleep = true; },
    wake() {
      asleep = false;
      for (const pair of pairs) {
        pair.page.destroy();
        pair.server.destroy();
      }
      pairs.clear();
    },
    close() { relay.close(); for (const pair of pairs) pair.page.destroy(); },
  };
}

// A TLS proxy in front of the server on `port`, as a host puts one
// (docs/hosting.md), with a certificate of the test's own making: https://
// and wss:// in front, the server's plain HTTP and WebSocket behind.
async function startTlsProxy(port) {
  const key = path.join(work, 'tls-key.pem');
  const cert = path.join(work, 'tls-cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
                           '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', cert], { stdio: 'ignore' });
  const open = new Set();
  const proxy = tls.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) }, (page) => {
    const server = net.connect(port, '127.0.0.1');
    page.pipe(server);
    server.pipe(page);
    open.add(page);
    const end = () => { page.destroy(); server.destroy(); open.delete(page); };
    for (const socket of [page, server]) {
      socket.on('close', end);
      socket.on('error', end);
    }
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return {
    url: `https://127.0.0.1:${proxy.address().port}/`,
    close() { proxy.close(); for (const page of open) page.destroy(); },
  };
}

// The page's WebSockets counted (window.socketsMade) with their addresses
// (window.socketUrls), and the game's "Online: ..." lines on its console
// gathered in `lines`.
async function watchConnections(page, lines) {
  page.on('console', (message) => { if (message.text().startsWith('Online: ')) lines.push(message.text().slice(8)); });
  await page.evaluateOnNewDocument(() => {
    window.socketsMade = 0;
    window.socketUrls = [];
    const Socket = window.WebSocket;
    window.WebSocket = class extends Socket {
      constructor(...how) { super(...how); window.socketsMade++; window.socketUrls.push(String(how[0])); }
    };
  });
}

// People seated in the room, as its file says, within `ms`.
const seated = (people, ms = 10000) => waitFor(() => roomMatch().endsWith(` ${people}`), ms);

// "Start" pressed (by `press`) until the room's first match is on: a page
// under load may show the room's lobby a moment after the room has it.
async function startMatch(press) {
  for (let tries = 0; tries < 10; tries++) {
    await press();
    if (await waitFor(() => roomMatch().startsWith('1 playing'), 1000)) return true;
  }
  return false;
}

// "Play online", then "Create room"; the room's link from the address bar.
async function createRoom(page) {
  await clickAt(page, 320, 320);
  await clickAt(page, 320, 220);
  return waitFor(() => page.evaluate(() => (/#room=\w{9}$/.test(location.href) ? location.href : '')), 10000);
}

// What the room file says, as the shell tests read it
// (scripts/lib/room-file.sh): `movesBy SEAT`, `roomMatch`.
function roomFileSays(...question) {
  const read = '. "$0" && "$@"';
  try {
    return execFileSync('sh', ['-c', read, path.join(root, 'scripts/lib/room-file.sh'), ...question.slice(0, 1),
                               roomFile, ...question.slice(1).map(String)]).toString().trim();
  } catch {
    return '';
  }
}
// The moves the people of seat `seat` made in the room's match so far.
const movesBy = (seat) => Number(roomFileSays('movesBy', seat)) || 0;
// "1 playing 3": the match's number, its phase, the people seated.
const roomMatch = () => roomFileSays('roomMatch');

let browser, running;
const servers = []; // every server a test started, stopped at the end
const devices = []; // each test's browser contexts, closed after it

// A device of its own: a browser context (its own local storage, where a
// seat's token is kept).
async function newDevice() {
  const device = await browser.createBrowserContext();
  devices.push(device);
  return device;
}
before(async () => {
  for (const needed of [serverProgram, path.join(webFolder, 'index.html')])
    assert.ok(fs.existsSync(needed), `${needed} is missing: tests/web/check-web.sh builds it`);
  browser = await launchBrowser({ args: ['--ignore-certificate-errors'] }); // the TLS proxy's own certificate
});
// The pages of a test done stop drawing, so that they take no time from the next.
afterEach(async () => {
  for (const device of devices.splice(0)) await device.close();
});
after(async () => {
  for (const server of servers)
    if (server.exitCode === null) server.kill('SIGKILL');
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A move's keys to every page at once: the pages whose turn it is not
// ignore them.
const keysToAll = (pages) => Promise.all(pages.map(async (page) => {
  for (const key of ['Tab', 'Enter', 'Tab', 'Enter']) {
    await page.keyboard.press(key);
    await sleep(30);
  }
}));

// A move's keys to the pages until `done()`, for up to `ms`.
async function keysUntil(pages, done, ms) {
  const until = Date.now() + ms;
  while (!done() && Date.now() < until)
    await keysToAll(pages);
  return done();
}

// Keys until seat 0 made `a` moves and seat 1 `b`.
const playUntil = (pages, a, b) => keysUntil(pages, () => movesBy(0) >= a && movesBy(1) >= b, 90000);

// Keys until the room's first match is over (a match is about 90 moves).
const playToTheEnd = (pages) => keysUntil(pages, () => roomMatch().startsWith('1 over'), 240000);

test('a room made in one page, joined by its link on a phone, played to the end through a server restart and a reload',
     async () => {
  const url = await serverOfItsOwn('three-devices');
  const port = new URL(url).port;

  const desktop = await newGamePage(await newDevice());
  const a = desktop.page;
  await a.goto(`${url}index.html`);
  assert.equal(await gameStarted(a), 'running');
  const link = await createRoom(a);
  assert.ok(link, 'the address bar does not show the room\'s link');

  const phone = await newGamePage(await newDevice(), { device: KnownDevices['Pixel 5'] });
  const b = phone.page;
  await b.goto(link);
  assert.equal(await gameStarted(b), 'running');
  assert.ok(await seated(2), `the phone did not take a seat: ${roomMatch()}`);

  // A tablet is told the code: "Join room" opens the page's text field
  // (the tablet's keyboard), and the code is typed in any case, with a dash.
  const tablet = await newGamePage(await newDevice(), { device: KnownDevices['iPad Mini'] });
  const c = tablet.page;
  const code = link.slice(-9);
  await c.goto(`${url}index.html`);
  assert.equal(await gameStarted(c), 'running');
  await tapAt(c, 320, 320); // "Play online"
  await tapAt(c, 320, 270); // "Join room"
  await c.waitForSelector('#field-text', { visible: true, timeout: 5000 });
  await c.tap('#field-text');
  await c.keyboard.type(`${code.slice(0, 4).toLowerCase()}-${code.slice(4)}`);
  await c.keyboard.press('Enter');
  assert.ok(await waitFor(() => c.evaluate((room) => location.hash === `#room=${room}`, code), 10000),
            'the tablet did not join the room by its code');
  assert.ok(await seated(3), `the tablet did not take a seat: ${roomMatch()}`);

  assert.ok(await startMatch(() => tapAt(b, 320, 320)), 'the phone did not start'); // no seat left to the computer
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

  // On to the end: every page shows the results. Two leave by "Return to
  // menu" (their seats freed), the third plays again with the computer in
  // their seats.
  assert.ok(await playToTheEnd([a, b, c]), `the match did not end: ${roomMatch()}`);
  await sleep(1500);
  await clickAt(a, 320, 420); // "Return to menu"
  assert.ok(await waitFor(() => roomMatch() === '1 over 2', 5000), `the desktop did not leave: ${roomMatch()}`);
  await tapAt(b, 320, 420);
  assert.ok(await waitFor(() => roomMatch() === '1 over 1', 5000), `the phone did not leave: ${roomMatch()}`);
  await tapAt(c, 320, 370); // "Play again"
  assert.ok(await waitFor(() => roomMatch() === '2 playing 1', 5000), `the tablet did not play again: ${roomMatch()}`);
  // The browser says so on its console when a connection to the stopped
  // server fails: that is the restart, not a fault.
  const problems = [...desktop.problems, ...phone.problems, ...tablet.problems].filter((p) => !/WebSocket connection to/.test(p));
  assert.deepEqual(problems, []);
});

test('two tabs of one device: the later takes the seat over, the earlier stops and leaves it be', async () => {
  const url = await serverOfItsOwn('two-tabs');
  const device = await newDevice(); // one local storage for both tabs
  const firstLines = [];
  const first = await newGamePage(device, { beforeLoad: (page) => watchConnections(page, firstLines) });
  await first.page.goto(`${url}index.html`);
  assert.equal(await gameStarted(first.page), 'running');
  const link = await createRoom(first.page);
  assert.ok(link, 'no room was made');

  const second = await newGamePage(device);
  await second.page.goto(link);
  assert.equal(await gameStarted(second.page), 'running');
  await sleep(1500); // back in the seat
  await first.page.bringToFront(); // a hidden tab's game waits until it is seen
  assert.ok(await waitFor(() => firstLines.includes('This seat is being played on another connection now'), 10000),
            `the first tab did not say so: ${firstLines.join(' / ')}`);
  await sleep(2500); // a tab trying to come back would have by now
  assert.equal(await first.page.evaluate(() => window.socketsMade), 1, 'the first tab fought for the seat');
  await clickAt(first.page, 320, 420); // "Back": the other tab's seat is not forgotten

  await second.page.bringToFront();
  await second.page.reload();
  assert.equal(await gameStarted(second.page), 'running');
  // "Start", back in its seat
  assert.ok(await startMatch(() => clickAt(second.page, 320, 320)), `the second tab did not start: ${roomMatch()}`);
  assert.equal(roomMatch(), '1 playing 1');
  assert.ok(await playUntil([second.page], 1, 0), 'the second tab did not move for its seat');
  assert.deepEqual([...first.problems, ...second.problems], []);
});

test('a page of another protocol version says so and does not try again', async () => {
  const url = await serverOfItsOwn('stale-page');
  const lines = [];
  const stale = await newGamePage(await newDevice(), {
    beforeLoad: async (page) => {
      await watchConnections(page, lines);
      // A page built before this protocol: its hello names another version.
      await page.evaluateOnNewDocument(() => {
        const send = WebSocket.prototype.send;
        WebSocket.prototype.send = function (data) {
          return send.call(this, typeof data === 'string' ? data.replace(/"protocol":1\b/, '"protocol":0') : data);
        };
      });
    },
  });
  await stale.page.goto(`${url}index.html`);
  assert.equal(await gameStarted(stale.page), 'running');
  await clickAt(stale.page, 320, 320); // "Play online"
  await clickAt(stale.page, 320, 220); // "Create room"
  assert.ok(await waitFor(() => lines.includes('This game and the server are different versions'), 10000),
            `no version sentence: ${lines.join(' / ')}`);
  await sleep(2500); // a page trying again would have by now
  assert.equal(await stale.page.evaluate(() => window.socketsMade), 1, 'the page tried again');
  assert.deepEqual(stale.problems, []);
});

test('a phone asleep: its seat is played for it meanwhile, and woken it is back in its seat', async () => {
  // A server that notices a silent connection within seconds, not minutes.
  const url = await serverOfItsOwn('asleep', ['--idle-seconds', '3', '--away-seconds', '1']);
  const relay = await startRelay(new URL(url).port);
  try {
    const desktop = await newGamePage(await newDevice());
    const a = desktop.page;
    await a.goto(`${url}index.html`);
    assert.equal(await gameStarted(a), 'running');
    const link = await createRoom(a);
    const phoneContext = await newDevice();
    const phone = await newGamePage(phoneContext, { device: KnownDevices['Pixel 5'] });
    const b = phone.page;
    await b.goto(`${relay.url}#room=${link.slice(-9)}`);
    assert.equal(await gameStarted(b), 'running');
    assert.ok(await seated(2), `the phone did not take a seat: ${roomMatch()}`);
    assert.ok(await startMatch(() => clickAt(a, 320, 320)), 'the desktop did not start');
    assert.ok(await playUntil([a, b], 1, 1), `no moves: seat 0 ${movesBy(0)}, seat 1 ${movesBy(1)}`);

    // The phone put away: its page hidden and frozen, its network silent.
    const other = await phoneContext.newPage();
    await other.bringToFront();
    const cdp = await b.createCDPSession();
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    relay.sleep();
    const before = [movesBy(0), movesBy(1)];
    assert.ok(await playUntil([a], before[0] + 2, 0),
              `the match waited for the sleeping phone: seat 0 made ${movesBy(0) - before[0]} more moves`);
    assert.equal(movesBy(1), before[1], 'a move was made for the sleeping phone as if by it');

    // Woken: the page seen again, the network back.
    relay.wake();
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await b.bringToFront();
    assert.ok(await playUntil([a, b], 0, before[1] + 1), 'the woken phone did not move for its seat again');
    const problems = [...desktop.problems, ...phone.problems].filter((p) => !/WebSocket connection to/.test(p));
    assert.deepEqual(problems, []);
  } finally {
    relay.close();
  }
});

test('a page served over https talks wss: to the address it came from, through a TLS proxy', async () => {
  const url = await serverOfItsOwn('tls');
  const proxy = await startTlsProxy(new URL(url).port);
  try {
    const desktop = await newGamePage(await newDevice());
    const a = desktop.page;
    await watchConnections(a, []);
    await a.goto(proxy.url);
    assert.equal(await gameStarted(a), 'running');
    const link = await createRoom(a);
    assert.ok(link.startsWith(`${proxy.url}#room=`), `the room's link is not the https page's: ${link}`);
    const proxied = new URL(proxy.url).host;
    assert.deepEqual(await a.evaluate(() => window.socketUrls), [`wss://${proxied}/ws`]);

    const phone = await newGamePage(await newDevice(), { device: KnownDevices['Pixel 5'] });
    await phone.page.goto(link);
    assert.equal(await gameStarted(phone.page), 'running');
    assert.ok(await seated(2), `the phone did not take a seat over https: ${roomMatch()}`);
    assert.deepEqual([...desktop.problems, ...phone.problems], []);
  } finally {
    proxy.close();
  }
});
