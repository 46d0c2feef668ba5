// The page offline and installable, in headless chromium: after one visit
// the service worker keeps the game's files and the game starts and plays
// with the web server stopped; a new build replaces the stored one whole,
// and of two builds deployed close together the newest keeps its files;
// a worker that cannot store the files leaves the game playing from the
// network with nothing half-stored; a page opened from a file says how to
// serve it. Each test has a browser context of its own (its own workers
// and caches) and a web server of its own that it can stop.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  clickAt, grab, launchBrowser, loadGame, movePointer, newGamePage, serveFolder, share, waitFor, waitInPage, within,
} from './browser.mjs';
import { carAt, carColours, changedBlobs, startNodes, white } from './game_screen.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
// The built page (scripts/build-web.sh).
const built = process.env.VANTREL_WEB_DIR || path.join(root, 'dist/web');

let browser;
const cleanups = [];
before(async () => { browser = await launchBrowser(); });
after(async () => {
  for (const cleanup of cleanups.reverse()) await cleanup();
  await browser?.close();
});

async function serve(folder) {
  const site = await serveFolder(folder);
  cleanups.push(site.stop);
  return site;
}

// A copy of the built page that a test may change.
function copyOfBuild() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-web-'));
  fs.cpSync(built, folder, { recursive: true });
  cleanups.push(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The next build in `folder`: another page, stamped anew as build-web.sh
// does.
function deployNextBuild(folder, mark) {
  const html = path.join(folder, 'index.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('</body>', `<!-- ${mark} -->\n</body>`));
  execFileSync('python3', [path.join(root, 'scripts/lib/stamp-service-worker.py'), folder], { stdio: 'ignore' });
}

// A web server of the test's own for `folder` under /game/ (the worker's
// scope), with a blank page at / outside that scope: a tab there can
// deploy builds and read the caches without being a page of any build.
// hold(file) keeps the answers for game/<file> back until release();
// `asked` settles once such an answer is being held.
function serveDeploys(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  let held = null, heldAnswers = [], noteAsked = () => {};
  const site = {};
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    if (name === '/') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>deploys</title>');
      return;
    }
    const file = name.startsWith('/game/') && path.join(folder, name.slice('/game/'.length) || 'index.html');
    const answer = () => fs.readFile(file || folder, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
    if (held && name === `/game/${held}`) {
      heldAnswers.push(answer);
      noteAsked();
    } else {
      answer();
    }
  });
  site.hold = (file) => {
    held = file;
    site.asked = new Promise((resolve) => { noteAsked = resolve; });
  };
  site.release = () => {
    held = null;
    for (const answer of heldAnswers.splice(0)) answer();
  };
  site.stop = () => new Promise((done) => {
    server.closeAllConnections();
    server.close(() => done());
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      site.url = `http://127.0.0.1:${server.address().port}/`;
      cleanups.push(() => (server.listening ? site.stop() : undefined));
      resolve(site);
    });
  });
}

async function newContext() {
  const context = await browser.createBrowserContext();
  cleanups.push(() => context.close());
  return context;
}

// A tab whose window.workerInstall settles on the state the page's
// service worker reached once its install was over: 'installed' or later,
// or 'redundant' when the install failed.
async function openPage(context, options = {}) {
  return newGamePage(context, {
    ...options,
    beforeLoad: async (page) => {
      await page.evaluateOnNewDocument(() => {
        const register = ServiceWorkerContainer.prototype.register;
        ServiceWorkerContainer.prototype.register = function (...args) {
          const registering = register.apply(this, args);
          window.workerInstall = registering.then((registration) => {
            const worker = registration.installing || registration.waiting || registration.active;
            const over = () => ['installed', 'activating', 'activated', 'redundant'].includes(worker.state);
            return new Promise((resolve) => {
              if (over()) resolve(worker.state);
              worker.addEventListener('statechange', () => { if (over()) resolve(worker.state); });
            });
          }, (error) => `not registered: ${error}`);
          return registering;
        };
      });
      if (options.beforeLoad) await options.beforeLoad(page);
    },
  });
}

async function installOutcome(page) {
  await waitInPage(page, () => window.workerInstall !== undefined, 20000,
                   'call of navigator.serviceWorker.register (window.workerInstall)');
  return within(page.evaluate(() => window.workerInstall), 30000,
                'end of the service worker\'s install (window.workerInstall)');
}

async function waitForController(page) {
  await within(page.evaluate(() => navigator.serviceWorker.ready), 30000,
               'active service worker (navigator.serviceWorker.ready)');
  await waitInPage(page, () => navigator.serviceWorker.controller !== null, 20000,
                   'service worker in control of the page (navigator.serviceWorker.controller)');
}

const ourCaches = (page) => page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('vantrel ')));

// Where each of the game's files came from on the last load, and the
// type the code file came with (streaming compilation needs
// application/wasm).
function recordSources(page) {
  const sources = {};
  page.on('response', (response) => {
    const file = /\/(index\.html|vantrel\.(?:js|wasm|data))$/.exec(new URL(response.url()).pathname);
    if (file) sources[file[1]] = response.fromServiceWorker() ? 'worker' : 'network';
    if (file?.[1] === 'vantrel.wasm') sources.wasmType = response.headers()['content-type'];
  });
  return sources;
}

// From the menu, a match and one move of ours by mouse clicks: Enter, the
// top hand card, then its most marked destination, until the orange car
// stands there. Returns what went wrong, or null.
async function playOneMove(page) {
  await page.keyboard.press('Enter');
  if (!(await waitFor(async () => share(await grab(page, 536, 0, 80, 220), white) > 0.3, 3000)))
    return 'Enter did not start a match (no card faces in the column)';
  if (!(await carAt(page, 0, startNodes[0]))) return 'the orange car is not at its start node';
  await movePointer(page, 576, 400);
  const board = () => grab(page, 0, 60, 500, 452);
  const before = await board();
  await clickAt(page, 576, 40);
  const blobs = await waitFor(async () => {
    const found = changedBlobs(before, await board(), { x: 377, y: 125, r: 26 });
    return found.length ? found : null;
  }, 3000);
  if (!blobs) return 'clicking the top card marked no destination';
  const to = blobs.sort((a, b) => b.pixels - a.pixels)[0];
  await clickAt(page, to.x, to.y);
  const arrived = await waitFor(async () => !(await carAt(page, 0, startNodes[0])) &&
    share(await grab(page, to.x - 10, to.y - 10, 20, 20), carColours[0]) > 0.05, 3000);
  return arrived ? null : `the orange car did not move to (${to.x.toFixed(0)}, ${to.y.toFixed(0)})`;
}

test('after one visit the page can be installed, and the game starts and plays with the web server stopped',
     async () => {
  const site = await serve(built);
  const { page, problems } = await openPage(await newContext());
  assert.equal(await loadGame(page, `${site.url}index.html`), 'running', 'the game did not start online');
  assert.match(await installOutcome(page), /installed|activat/);
  await waitForController(page);
  // Chromium's own judgement of the manifest: name, start address, display,
  // icons (the test's private browser context is no fault of the page).
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await site.stop();

  const sources = recordSources(page);
  assert.equal(await loadGame(page, `${site.url}index.html`), 'running', 'offline, the page did not start');
  // An installed page opens the folder's own address (the manifest's start_url).
  assert.equal(await loadGame(page, site.url), 'running', 'offline, the folder address did not start');
  assert.deepEqual(sources, { 'index.html': 'worker', 'vantrel.js': 'worker', 'vantrel.wasm': 'worker',
                              'vantrel.data': 'worker', wasmType: 'application/wasm' });
  assert.equal(await playOneMove(page), null);
  assert.deepEqual(problems.filter((p) => !/Failed to load resource|sw\.js/.test(p)), []);
});

test('a new build replaces the stored one whole, once no page of the old build is open', async () => {
  const folder = copyOfBuild();
  const site = await serve(folder);
  const context = await newContext();
  const first = await openPage(context);
  assert.equal(await loadGame(first.page, `${site.url}index.html`), 'running');
  assert.match(await installOutcome(first.page), /installed|activat/);
  await waitForController(first.page);
  const [oldCache] = await ourCaches(first.page);
  assert.ok(oldCache, 'no cache was stored');

  deployNextBuild(folder, 'the next build');

  // The open page finds the new worker, stored whole beside the old one;
  // while the page of the old build runs, it is still served the old files.
  await first.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const waiting = await waitFor(() => first.page.evaluate(async () =>
    (await navigator.serviceWorker.getRegistration()).waiting?.state === 'installed'), 20000, 200);
  assert.ok(waiting, 'the new build\'s worker was not installed');
  assert.equal((await ourCaches(first.page)).length, 2);
  const served = await first.page.evaluate(() => fetch('index.html').then((r) => r.text()));
  assert.ok(!served.includes('the next build'), 'the old build\'s page was served the new build\'s file');
  await first.page.close();

  // A page opened while the browser still counts the closed one as the
  // old build's gets the old build again and keeps the new one waiting:
  // then it is closed in turn and the next page is the new build's.
  let second, onlyNew;
  for (let attempt = 0; attempt < 3 && !onlyNew; attempt++) {
    if (second) await second.page.close();
    second = await openPage(context);
    assert.equal(await loadGame(second.page, `${site.url}index.html`), 'running');
    onlyNew = await waitFor(async () => {
      const names = await ourCaches(second.page);
      return names.length === 1 && names[0] !== oldCache;
    }, 10000, 200);
  }
  assert.ok(onlyNew, `the caches are ${JSON.stringify(await ourCaches(second.page))}, the old one was ${oldCache}`);
  await site.stop();
  const sources = recordSources(second.page);
  assert.equal(await loadGame(second.page, `${site.url}index.html`), 'running', 'offline, the new build did not start');
  assert.equal(sources['index.html'], 'worker');
  assert.ok((await second.page.content()).includes('the next build'), 'the new build\'s page was not served');
});

// Two deploys close together: the second build's worker takes over while
// the third build's is still storing its files. The third's cache must
// outlive that, or the newest build would play only online.
test('two builds deployed close together: the newest keeps its files and starts with the web server stopped',
     async () => {
  const folder = copyOfBuild();
  const site = await serveDeploys(folder);
  const context = await newContext();
  const game = await openPage(context);
  assert.equal(await loadGame(game.page, `${site.url}game/index.html`), 'running');
  assert.match(await installOutcome(game.page), /installed|activat/);
  await waitForController(game.page);
  const [first] = await ourCaches(game.page);

  // The deploys are checked from a tab outside the game's folder, which
  // keeps no build in use.
  const deployer = await context.newPage();
  await deployer.goto(site.url);
  const update = () => deployer.evaluate(async () => {
    (await navigator.serviceWorker.getRegistration('/game/')).update().catch(() => {});
  });
  const cachesWhen = async (check, what) => {
    const names = await waitFor(async () => {
      const now = await ourCaches(deployer);
      return check(now) ? now : null;
    }, 20000, 200);
    assert.ok(names, `no ${what} within 20 s: the caches are ${JSON.stringify(await ourCaches(deployer))}`);
    return names;
  };

  deployNextBuild(folder, 'the second build');
  await update();
  const [, second] = await cachesWhen((names) => names.length === 2, 'cache of the second build');
  const secondWaits = await waitFor(() => deployer.evaluate(async () =>
    (await navigator.serviceWorker.getRegistration('/game/')).waiting?.state === 'installed'), 20000, 200);
  assert.ok(secondWaits, 'the second build\'s worker is not waiting');

  // The third build's worker starts storing its files, and one of them is
  // slow to come.
  deployNextBuild(folder, 'the third build');
  site.hold('vantrel.data');
  await update();
  await within(site.asked, 20000, 'request for the third build\'s vantrel.data');
  const [, , third] = await cachesWhen((names) => names.length === 3, 'cache of the third build');

  // The first build's page closes: the second build takes over and removes
  // the first build's cache, and only that one.
  await game.page.close();
  assert.deepEqual(await cachesWhen((names) => !names.includes(first), 'removal of the first build\'s cache'),
                   [second, third], 'the second build\'s worker removed a newer build\'s cache');

  // The third build's files all come; it takes over in turn.
  site.release();
  assert.deepEqual(await cachesWhen((names) => names.length === 1, 'removal of the second build\'s cache'), [third]);
  await site.stop();
  const offline = await openPage(context);
  const sources = recordSources(offline.page);
  assert.equal(await loadGame(offline.page, `${site.url}game/index.html`), 'running',
               'offline, the newest build did not start');
  assert.equal(sources['vantrel.data'], 'worker');
  assert.ok((await offline.page.content()).includes('the third build'), 'the newest build\'s page was not served');
  // A game left running would slow the tests after this one.
  await offline.page.close();
  await deployer.close();
});

test('opened from a file, the page says how to serve it and fetches nothing', async () => {
  const { page } = await openPage(await newContext());
  const requested = [];
  page.on('request', (request) => requested.push(new URL(request.url()).pathname));
  assert.equal(await loadGame(page, pathToFileURL(path.join(built, 'index.html')).href), 'failed');
  const message = await page.evaluate(() => document.getElementById('message').innerText);
  assert.match(message, /must be served by a web server/);
  assert.ok(message.includes('python3 -m http.server 8000 --directory dist/web'), message);
  assert.deepEqual(requested.filter((p) => /vantrel\.(js|wasm|data)$/.test(p)), []);
});

// A worker whose install fails: the game plays from the network, and no
// cache of the build is left, so nothing half-stored is ever served.
describe('when the files cannot be stored, the game still plays online', () => {
  const cases = [
    {
      name: 'the browser\'s storage quota is smaller than the files',
      beforeLoad: (site) => async (page) => {
        const cdp = await page.createCDPSession();
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(site.url).origin, quotaSize: 300 * 1024 });
      },
    },
    {
      name: 'an icon is missing on the server',
      change: (folder) => fs.rmSync(path.join(folder, 'icons/vantrel-512.png')),
    },
    {
      name: 'the server holds a vantrel.js of another build than sw.js lists',
      change: (folder) => fs.appendFileSync(path.join(folder, 'vantrel.js'), '\n// another build\n'),
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const folder = c.change ? copyOfBuild() : built;
      if (c.change) c.change(folder);
      const site = await serve(folder);
      const { page } = await openPage(await newContext(), { beforeLoad: c.beforeLoad?.(site) });
      assert.equal(await loadGame(page, `${site.url}index.html`), 'running');
      assert.equal(await installOutcome(page), 'redundant', 'the worker was installed all the same');
      assert.deepEqual(await ourCaches(page), []);
      assert.equal(await playOneMove(page), null);
      assert.equal(await loadGame(page, `${site.url}index.html`), 'running', 'a reload did not start the game');
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
    });
  }
});
