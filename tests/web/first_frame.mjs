// Figures for bench/web-figures.sh: loads the page RUNS times in headless
// chromium, each time without the browser's cache, and prints when the
// downloads ended, the game's code started and the first frame was drawn
// (milliseconds from the start of the page's navigation), best and median;
// then the share of one core that the game's own loop passes take on the
// menu over five seconds (the browser's rasteriser works apart from them).
import { launchBrowser, loadGame, newGamePage, sleep } from './browser.mjs';

const runs = Number(process.env.RUNS || 7);
const browser = await launchBrowser();
const loads = [];
try {
  for (let i = 0; i < runs; i++) {
    const { page } = await newGamePage(browser);
    await page.setCacheEnabled(false);
    if (await loadGame(page) !== 'running') throw new Error('the game did not start');
    loads.push(await page.evaluate(() => window.vantrelPage));
    if (i === runs - 1) {
      const busy = await page.evaluate(() => new Promise((resolve) => {
        let inLoop = 0, passes = 0, entered = 0;
        const end = performance.now() + 5000;
        const post = Module.postMainLoop;
        Module.preMainLoop = () => { entered = performance.now(); };
        Module.postMainLoop = () => {
          inLoop += performance.now() - entered;
          passes++;
          if (post) post();
        };
        setTimeout(() => resolve({ share: inLoop / 5000, passes }), end - performance.now());
      }));
      console.log(`menu: ${busy.passes} loop passes in 5 s, ${(100 * busy.share).toFixed(1)} % of a core in them`);
    }
    await page.close();
    await sleep(200);
  }
} finally {
  await browser.close();
}
const stat = (key) => {
  const v = loads.map((l) => l[key]).sort((a, b) => a - b);
  return `best ${v[0].toFixed(0)} ms, median ${v[v.length >> 1].toFixed(0)} ms`;
};
console.log(`${runs} loads without cache:`);
console.log(`  downloads done   ${stat('downloadedMs')}`);
console.log(`  code started     ${stat('startedMs')}`);
console.log(`  first frame      ${stat('firstFrameMs')}`);
