// Figures for bench/web-figures.sh, in headless chromium against the page
// served by bench/serve_counted.py (python's http.server, counting what it
// sends; VANTREL_SERVED_LOG is its output):
//   1. RUNS first visits over loopback, each in a fresh browser context
//      without the browser's cache: when the downloads ended, the game's
//      code started and the first frame was drawn (milliseconds from the
//      start of the page's navigation), best and median; then the share of
//      one core that the game's own loop passes take on the menu;
//   2. one first visit as a player's browser makes it (its cache on), until
//      the service worker has stored the files: every request the server
//      answered, with its bytes;
//   3. RUNS first visits over a throttled link (10 Mbit/s, 40 ms round
//      trip, through the browser's network emulation, cache disabled);
//   4. RUNS repeat visits over the same link, the files answered by the
//      service worker that visit 2 installed.
import fs from 'node:fs';
import { launchBrowser, loadGame, newGamePage, sleep, waitInPage, within } from './browser.mjs';

const runs = Number(process.env.RUNS || 7);
const servedLog = process.env.VANTREL_SERVED_LOG;
const link = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
const gameFiles = /\/(index\.html|vantrel\.(?:js|wasm|data))$/;

// The server's lines written since the last call: [{ method, path, status, bytes }].
let servedUpTo = 0;
function servedSince() {
  const text = fs.readFileSync(servedLog, 'utf8');
  const lines = text.slice(servedUpTo).split('\n').filter((l) => /^[A-Z]+ /.test(l));
  servedUpTo = text.length;
  return lines.map((l) => {
    const [method, path, status, bytes] = l.split(' ');
    return { method, path, status, bytes: Number(bytes) };
  });
}

async function openPage(context, { throttled = false, cache = false } = {}) {
  const { page } = await newGamePage(context);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: !cache });
  if (throttled) await cdp.send('Network.emulateNetworkConditions', link);
  const sources = {};
  const encodings = new Set();
  page.on('response', (response) => {
    const file = gameFiles.exec(new URL(response.url()).pathname);
    if (!file) return;
    sources[file[1]] = response.fromServiceWorker() ? 'service worker' : 'network';
    encodings.add(response.headers()['content-encoding'] || 'none');
  });
  return { page, sources, encodings };
}

async function visit(context, options) {
  const opened = await openPage(context, options);
  if (await loadGame(opened.page) !== 'running') throw new Error('the game did not start');
  return { ...opened, times: await opened.page.evaluate(() => window.vantrelPage) };
}

async function loopBusyShare(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let inLoop = 0, passes = 0, entered = 0;
    const post = Module.postMainLoop;
    Module.preMainLoop = () => { entered = performance.now(); };
    Module.postMainLoop = () => {
      inLoop += performance.now() - entered;
      passes++;
      if (post) post();
    };
    setTimeout(() => resolve({ share: inLoop / 5000, passes }), 5000);
  }));
}

const stat = (loads, key) => {
  const v = loads.map((l) => l[key]).sort((a, b) => a - b);
  return `best ${v[0].toFixed(0)} ms, median ${v[v.length >> 1].toFixed(0)} ms`;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

const browser = await launchBrowser();
try {
  // 1. First visits over loopback.
  const loopback = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const { page, times, encodings } = await visit(context);
    loopback.push(times);
    if (i === 0) console.log(`Content-Encoding of the game's files as served: ${[...encodings].join(', ')}`);
    if (i === runs - 1) {
      const busy = await loopBusyShare(page);
      console.log(`menu: ${busy.passes} loop passes in 5 s, ${(100 * busy.share).toFixed(1)} % of a core in them`);
    }
    await context.close();
    await sleep(200);
  }
  console.log(`${runs} first visits over loopback, without the browser's cache:`);
  console.log(`  downloads done   ${stat(loopback, 'downloadedMs')}`);
  console.log(`  code started     ${stat(loopback, 'startedMs')}`);
  console.log(`  first frame      ${stat(loopback, 'firstFrameMs')}`);

  // 2. What a first visit downloads, the service worker's storing included.
  const installed = await browser.createBrowserContext();
  servedSince();
  const first = await visit(installed, { cache: true });
  await within(first.page.evaluate(() => navigator.serviceWorker.ready), 30000,
               'active service worker (navigator.serviceWorker.ready)');
  await waitInPage(first.page, () => navigator.serviceWorker.controller !== null, 30000,
                   'service worker in control of the page (navigator.serviceWorker.controller)');
  const served = servedSince();
  console.log('a first visit with the browser\'s cache on, until the service worker has stored the files:');
  for (const r of served) console.log(`  ${r.method} ${r.path.padEnd(24)} ${r.status}  ${r.bytes} bytes`);
  const total = served.reduce((sum, r) => sum + r.bytes, 0);
  console.log(`  ${served.length} requests, ${total} bytes (${kb(total)}) sent by the server`);
  await first.page.close();

  // 3. First visits over the throttled link.
  const slow = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    slow.push((await visit(context, { throttled: true })).times);
    await context.close();
    await sleep(200);
  }
  console.log(`${runs} first visits at 10 Mbit/s with a 40 ms round trip, without the browser's cache:`);
  console.log(`  downloads done   ${stat(slow, 'downloadedMs')}`);
  console.log(`  first frame      ${stat(slow, 'firstFrameMs')}`);

  // 4. Repeat visits, answered by the service worker.
  const repeat = [];
  servedSince();
  for (let i = 0; i < runs; i++) {
    const { page, times, sources } = await visit(installed, { throttled: true });
    const fromNetwork = Object.entries(sources).filter(([, from]) => from !== 'service worker');
    if (fromNetwork.length) throw new Error(`a repeat visit fetched ${JSON.stringify(fromNetwork)} from the network`);
    repeat.push(times);
    await page.close();
    await sleep(200);
  }
  const again = servedSince();
  console.log(`${runs} repeat visits over the same link, every game file from the service worker:`);
  console.log(`  first frame      ${stat(repeat, 'firstFrameMs')}`);
  console.log(`  the server sent ${again.reduce((sum, r) => sum + r.bytes, 0)} bytes in ${again.length} requests ` +
              `(${[...new Set(again.map((r) => `${r.path} ${r.status}`))].join(', ') || 'none'})`);
  await installed.close();
} finally {
  await browser.close();
}
