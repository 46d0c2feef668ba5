// The web page's transport (src/online/transport_web.cpp) in chromium
// against a real vantrel-server, which serves the probe's page too: the
// probe (transport_probe.cpp) runs every step itself and says how it went
// in the page's title; the test stops the server when the probe asks, for
// the drop and the server that is gone.
//   VANTREL_SERVER_PROGRAM   vantrel-server (default: build-web/native's)
//   VANTREL_TRANSPORT_PROBE  the probe's folder (default: build-web/game/transport-probe)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startRoomServer, waitInPage } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const serverProgram = process.env.VANTREL_SERVER_PROGRAM || path.join(root, 'build-web/native/vantrel-server');
const probeFolder = process.env.VANTREL_TRANSPORT_PROBE || path.join(root, 'build-web/game/transport-probe');

// vantrel-server on a port the kernel picks, serving `folder`.
const startServer = (folder) => startRoomServer(serverProgram, ['--port', '0', '--web', folder]);

let browser, running;
before(async () => {
  for (const needed of [serverProgram, path.join(probeFolder, 'transport-probe.wasm')])
    assert.ok(fs.existsSync(needed), `${needed} is missing: tests/web/check-web.sh builds it`);
  browser = await launchBrowser();
});
after(async () => {
  if (running && running.server.exitCode === null) running.server.kill('SIGKILL');
  await browser?.close();
});

test('the page\'s transport: a room made, a full queue, close, open again, a drop and failures, each told in order',
     async () => {
  running = startServer(probeFolder);
  const url = await running.url;
  const page = await browser.newPage();
  const lines = [], pageErrors = [];
  page.on('console', (message) => { if (message.text().startsWith('transport probe:')) lines.push(message.text()); });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(`${url}index.html`);

  const stage = () => page.evaluate(() => window.probeStage);
  try {
    await waitInPage(page, () => ['drop me', 'done'].includes(window.probeStage), 20000, 'call for the drop');
  } catch (error) {
    error.message += `\n${lines.join('\n')}`;
    throw error;
  }
  if (await stage() === 'drop me') {
    // Gone at once, without a close frame: the browser sees the drop.
    running.server.kill('SIGKILL');
    await running.ended;
    await waitInPage(page, () => window.probeStage === 'done', 20000, 'end of the probe');
  }
  const title = await page.title();
  assert.equal(title, 'transport probe: ok', lines.join('\n'));
  assert.deepEqual(pageErrors, []);
  // The room's link stayed in the address bar, without a reload.
  assert.match(page.url(), /^http:\/\/127\.0\.0\.1:\d+\/index\.html#room=[0-9A-Z]{9}$/);
  await page.close();
});
