// Figures for bench/web-strong-frames.sh: the game's work in each frame in
// headless chromium with the CPU throttled THROTTLE times (default 4: a
// middling phone), during the computers' turns of a single-player match:
// player 1 moves by the keys whenever its turn comes, TURNS times (default
// 12). The match is played once against two strong computers and once
// against two standard ones, for comparison. Two times per frame: the
// whole pass of the game's loop (Module.preMainLoop to
// Module.postMainLoop; the browser's own drawing after it is not in it),
// and the same pass less the match screen's drawing calls, which the game
// marks through Module.vantrelDrawing (platform.h, markFrameDrawing): the
// game's own work, its rule steps and the strong computer's thinking among
// it.
import { clickAt, frames, grab, launchBrowser, loadGame, newGamePage, sleep, waitFor } from './browser.mjs';

const throttle = Number(process.env.THROTTLE || 4);
const turns = Number(process.env.TURNS || 12);

// The seat label's pixels: "Player 1 (human)" while it is player 1's turn.
const label = async (page) => (await grab(page, 0, 0, 200, 22)).data;
const sameLabel = (a, b) => a.length === b.length && a.every((v, k) => Math.abs(v - b[k]) < 40);
// Moves that the rules may refuse (a card the car may not play): the next
// set is tried until the turn passes.
const keySets = [['1', 'Tab', 'Enter'], ['2', 'Tab', 'Enter'], ['3', 'Tab', 'Enter'], ['Tab', 'Enter', 'Tab', 'Enter']];

async function playAgainst(browser, strong) {
  const { page, problems } = await newGamePage(browser);
  if (await loadGame(page) !== 'running') throw new Error('the game did not start');
  if (strong) await clickAt(page, 320, 370); // "Computer: standard" becomes "Computer: strong"
  await page.evaluate(() => {
    // [start, whole pass ms, pass less its drawing ms] of every pass of the
    // game's loop. Within a pass the times go into a typed array: nothing
    // the measure allocates there may start a collection of the page's
    // garbage (the GL emulation's, mostly) that it would then count as the
    // game's own work.
    window.frameWork = [];
    const t = new Float64Array(3); // the pass's start, the drawing's start, drawn so far
    const post = Module.postMainLoop;
    Module.preMainLoop = () => {
      t[0] = performance.now();
      t[2] = 0;
    };
    Module.vantrelDrawing = (drawing) => {
      if (drawing) t[1] = performance.now();
      else t[2] += performance.now() - t[1];
    };
    Module.postMainLoop = () => {
      const whole = performance.now() - t[0];
      window.frameWork.push([t[0], whole, whole - t[2]]);
      if (post) post();
    };
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await clickAt(page, 320, 170); // "Single player"
  await sleep(1500); // the column slides in
  const myTurn = await label(page);
  const computerTurns = []; // [from, to] in the page's time
  for (let turn = 0; turn < turns; turn++) {
    let passed = false;
    for (const keys of keySets) {
      for (const key of keys) {
        await page.keyboard.press(key);
        await frames(page, 3);
      }
      if (await waitFor(async () => !sameLabel(await label(page), myTurn), 3000)) {
        passed = true;
        break;
      }
    }
    if (!passed) throw new Error(`turn ${turn + 1}: no move of player 1 was taken`);
    const from = await page.evaluate(() => performance.now());
    if (!await waitFor(async () => sameLabel(await label(page), myTurn), 60000, 50)) {
      // The match is over, or player 1 only passes now: the turns so far count.
      console.log(`turn ${turn + 1}: the turn did not come back to player 1 within 60 s; ${turn} turns timed`);
      break;
    }
    computerTurns.push([from, await page.evaluate(() => performance.now())]);
    await frames(page, 3);
  }
  const work = await page.evaluate(() => window.frameWork);
  await page.close();
  if (problems.length) throw new Error(problems.join('\n'));
  const inTurns = work.filter(([at]) => computerTurns.some(([from, to]) => at >= from - 50 && at <= to));
  return {
    computer: inTurns,
    seconds: computerTurns.reduce((s, [a, b]) => s + (b - a), 0) / 1000,
    turns: computerTurns.length,
  };
}

// Median, 99th percentile, worst and how many over 20 ms of one column.
function figures(rows, column) {
  const v = rows.map((row) => row[column]).sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * (v.length - 1)))];
  return { median: at(0.5), p99: at(0.99), worst: v[v.length - 1], over: v.filter((x) => x > 20).length };
}

const line = (who, what, frames, f) =>
  `${who.padEnd(9)}| ${what.padEnd(18)}| ${String(frames).padStart(6)} | ${f.median.toFixed(2).padStart(7)} | ` +
  `${f.p99.toFixed(2).padStart(7)} | ${f.worst.toFixed(2).padStart(7)} | ${String(f.over).padStart(10)}`;

const browser = await launchBrowser();
try {
  console.log(`CPU throttled ${throttle} times, ${turns} turns of player 1 against each computer`);
  const results = [];
  for (const strong of [true, false]) {
    const r = await playAgainst(browser, strong);
    const who = strong ? 'strong' : 'standard';
    console.log(`${who} computers: ${r.turns} turns of player 1 timed, the computers' turns ${r.seconds.toFixed(1)} s, ` +
                `${(r.computer.length / r.seconds).toFixed(1)} frames a second`);
    results.push([who, r]);
  }
  console.log('In ms, per frame of the computers\' turns:');
  console.log('computer | measured          | frames |  median |    99th |   worst | over 20 ms');
  for (const [who, r] of results) {
    console.log(line(who, 'whole pass', r.computer.length, figures(r.computer, 1)));
    console.log(line(who, 'less the drawing', r.computer.length, figures(r.computer, 2)));
  }
} finally {
  await browser.close();
}
