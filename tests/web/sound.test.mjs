// The page's sound in headless chromium, under the rule of browsers that a
// page makes no sound before a gesture on it: the game's audio waits,
// suspended, for the first tap (or click, or key); then the game is heard
// (buffers of samples that are not all silence reach the browser's
// audio); the bar's control mutes it, the page's local storage keeps that
// over a reload, and the control turns it on again.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { KnownDevices } from 'puppeteer-core';
import {
  frames, gameStarted, launchBrowser, newGamePage, pageUrl, sleep, tapAt, waitFor, waitInPage,
} from './browser.mjs';
import { waitForMenu } from './game_screen.mjs';

let browser;
before(async () => { browser = await launchBrowser({ args: ['--autoplay-policy=document-user-activation-required'] }); });
after(async () => { await browser?.close(); });

// Every buffer of samples the game hands to the browser's audio, as the
// loudest of its samples (0 for silence), in window.audioBuffers; and every
// call of the audio's resume(), as whether a gesture was live then, in
// window.audioResumes.
const listenToAudio = (page) => page.evaluateOnNewDocument(() => {
  window.audioBuffers = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    let loudest = 0;
    for (let c = 0; this.buffer && c < this.buffer.numberOfChannels; c++)
      for (const v of this.buffer.getChannelData(c)) loudest = Math.max(loudest, Math.abs(v));
    window.audioBuffers.push(loudest);
    return start.apply(this, args);
  };
  window.audioResumes = [];
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    window.audioResumes.push(navigator.userActivation.isActive);
    return resume.call(this);
  };
});

// puppeteer's evaluations count as a gesture on the page, which would let
// the audio start before any tap: until the first tap or key the page is
// read without one.
async function quietly(page, expression) {
  const session = await page.createCDPSession();
  try {
    const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true, userGesture: false,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  } finally {
    await session.detach();
  }
}

// Loads the page and waits, without a gesture, until the game has drawn a
// few frames with its audio open.
async function loadWithoutGesture(page) {
  await page.goto(new URL('index.html', pageUrl).href);
  const end = Date.now() + 60000;
  while (!(await quietly(page, 'window.vantrelPage.state === "running" && !!window.Module.vantrelAudioContext'))) {
    assert.ok(Date.now() < end, 'the game did not start with its audio within 60 s');
    await sleep(100);
  }
  await quietly(page, 'new Promise((done) => { let n = 10; const f = () => (n-- ? requestAnimationFrame(f) : done()); f(); })');
}

const buffersSoFar = (page) => page.evaluate(() => window.audioBuffers.length);
// Whether a buffer after the first `from` is heard.
const heardSince = (page, from) => page.evaluate((k) => window.audioBuffers.slice(k).some((v) => v > 0.05), from);
const controlText = `(() => { const b = document.getElementById('sound');
  return { hidden: b.hidden, pressed: b.getAttribute('aria-pressed'), text: b.textContent }; })()`;
const control = (page) => page.evaluate(controlText);
const kept = (page) => page.evaluate(() => localStorage.getItem('vantrel.settings'));
const soundOn = (page) => page.evaluate(() => window.Module._vantrel_sound_on());

describe('sound on a phone', () => {
  let page, problems;
  before(async () => {
    ({ page, problems } = await newGamePage(browser, { device: KnownDevices['Pixel 5 landscape'],
                                                     beforeLoad: listenToAudio }));
    await loadWithoutGesture(page);
  });
  after(async () => { await page?.close(); });

  test('before a gesture the audio waits, suspended; the bar offers the sound, on', async () => {
    assert.equal(await quietly(page, 'window.Module.vantrelAudioContext.state'), 'suspended');
    assert.deepEqual(await quietly(page, controlText), { hidden: false, pressed: 'true', text: 'Sound on' });
  });

  test('the first tap resumes it, and the button tapped is heard', async () => {
    const from = await quietly(page, 'window.audioBuffers.length');
    // "Single player", where the page shows it.
    const at = await quietly(page, `(() => { const r = document.getElementById('game').getBoundingClientRect();
      return { x: r.left + (320 / 640) * r.width, y: r.top + (170 / 512) * r.height }; })()`);
    await page.touchscreen.tap(at.x, at.y);
    await waitInPage(page, () => window.Module.vantrelAudioContext.state === 'running', 5000,
                     'audio running after the first tap');
    // (A finger's pointerdown is no gesture yet; its lift is.)
    assert.ok((await page.evaluate(() => window.audioResumes)).includes(true),
              'the page did not resume the audio during the tap');
    assert.ok(await waitFor(() => heardSince(page, from), 5000), 'no sound after the tap on a button');
  });
  test('the bar\'s control mutes it: silence from then on, kept in the page\'s storage', async () => {
    await page.tap('#sound');
    await frames(page);
    assert.deepEqual(await control(page), { hidden: false, pressed: 'false', text: 'Sound off' });
    assert.equal(await soundOn(page), 0);
    assert.equal(await kept(page), 'sound=0\n');
    // What was queued before the tap plays out (a fifth of a second at most).
    await sleep(500);
    const from = await buffersSoFar(page);
    await page.tap('#leave');
    await waitForMenu(page, 5000);
    await tapAt(page, 320, 170); // a button that sounded before
    await sleep(1000);
    assert.equal(await heardSince(page, from), false, 'a sound while muted');
    assert.deepEqual(problems, []);
  });

  test('while nothing sounds the page stops handing the browser silence; a sound starts it again', async () => {
    // Two seconds without a sound.
    const resting = await waitFor(async () => {
      const n = await buffersSoFar(page);
      await sleep(500);
      return (await buffersSoFar(page)) === n;
    }, 15000, 0);
    assert.ok(resting, 'buffers of silence went on being handed over');
    await page.tap('#sound'); // on again
    await frames(page);
    const from = await buffersSoFar(page);
    await page.tap('#leave');
    await waitForMenu(page, 5000);
    await tapAt(page, 320, 170);
    assert.ok(await waitFor(() => heardSince(page, from), 5000), 'no sound after the rest');
    await page.tap('#sound'); // off, as the next test expects it
    await frames(page);
  });

  test('a reload comes back muted; the control turns the sound on again', async () => {
    await page.reload();
    assert.equal(await gameStarted(page), 'running', 'the game did not start again');
    await waitForMenu(page, 5000);
    assert.equal(await soundOn(page), 0);
    assert.deepEqual(await control(page), { hidden: false, pressed: 'false', text: 'Sound off' });
    await page.tap('#sound');
    await frames(page);
    assert.equal(await soundOn(page), 1);
    assert.equal(await kept(page), 'sound=1\n');
    const from = await buffersSoFar(page);
    await tapAt(page, 320, 170);
    assert.ok(await waitFor(() => heardSince(page, from), 5000), 'no sound after turning it on');
  });
});

test('on a desktop the first key resumes the audio', async () => {
  const { page } = await newGamePage(browser, { beforeLoad: listenToAudio });
  try {
    await loadWithoutGesture(page);
    assert.equal(await quietly(page, 'window.Module.vantrelAudioContext.state'), 'suspended');
    await page.keyboard.press('Tab');
    await waitInPage(page, () => window.Module.vantrelAudioContext.state === 'running', 5000,
                     'audio running after the first key');
  } finally {
    await page.close();
  }
});
