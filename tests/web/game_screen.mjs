// What the game's screens look like to the browser tests: colours, where
// the cars start, the menu's buttons, and what changed between two grabs.
import assert from 'node:assert/strict';
import { grab, share, waitFor } from './browser.mjs';

export const bright = (p) => Math.max(...p) > 200;
export const bluish = (p) => p[2] > p[0] + 12 && p[2] > p[1] + 12;
export const white = (p) => Math.min(...p) > 200;
// The three cars' tints: seat 0 orange, seat 1 green, seat 2 purple.
export const carColours = [
  (p) => p[0] > p[1] + 40 && p[0] > p[2] + 60,
  (p) => p[1] > p[0] + 40 && p[1] > p[2] + 20,
  (p) => p[2] > p[1] + 60 && p[2] > p[0] + 20,
];
// The start nodes 0, 1 and 2 of the board table, where seats 0 to 2 begin.
export const startNodes = [[365, 132], [377, 133], [388, 135]];
export const menuButtonTops = {
  'Single player': 150, 'Two players': 200, 'Three players': 250, 'Play online': 300, 'Computer: standard': 350,
  Quit: 400,
};

export async function carAt(page, seat, [x, y]) {
  return share(await grab(page, x - 4, y - 4, 8, 8), carColours[seat]) > 0.3;
}

export async function menuShown(page) {
  const logo = share(await grab(page, 64, 8, 512, 112), bright);
  const buttons = {};
  for (const [label, y] of Object.entries(menuButtonTops))
    buttons[label] = share(await grab(page, 200, y + 4, 240, 32), bluish);
  return { logo, buttons };
}

export function assertMenu({ logo, buttons }) {
  assert.ok(logo > 0.05, `the logo is not drawn (bright share ${logo.toFixed(3)})`);
  for (const [label, s] of Object.entries(buttons))
    assert.ok(s > 0.5, `the "${label}" button is not drawn (face share ${s.toFixed(3)})`);
}

// Waits for the menu to be drawn whole; what was seen last, for assertMenu.
export async function waitForMenu(page, timeoutMs = 3000) {
  const ready = (m) => m.logo > 0.05 && Object.values(m.buttons).every((s) => s > 0.5);
  return await waitFor(async () => { const m = await menuShown(page); return ready(m) ? m : null; }, timeoutMs) ||
         menuShown(page);
}

// Blobs of at least minPixels changed pixels between two grabs of the same
// rectangle, as centres in virtual units, leaving out a disc to ignore.
export function changedBlobs(a, b, ignore, minPixels = 150) {
  const changed = new Uint8Array(a.w * a.h);
  for (let j = 0; j < a.h; j++)
    for (let i = 0; i < a.w; i++) {
      const vx = (a.x + i) / a.scale, vy = (a.y + j) / a.scale;
      if (Math.hypot(vx - ignore.x, vy - ignore.y) < ignore.r) continue;
      const k = 4 * (j * a.w + i);
      const d = Math.abs(a.data[k] - b.data[k]) + Math.abs(a.data[k + 1] - b.data[k + 1]) +
                Math.abs(a.data[k + 2] - b.data[k + 2]);
      if (d > 80) changed[j * a.w + i] = 1;
    }
  const blobs = [];
  for (let start = 0; start < changed.length; start++) {
    if (changed[start] !== 1) continue;
    let n = 0, sx = 0, sy = 0;
    const stack = [start];
    changed[start] = 2;
    while (stack.length) {
      const k = stack.pop();
      const i = k % a.w, j = (k - i) / a.w;
      n++; sx += i; sy += j;
      for (const [di, dj] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= a.w || nj >= a.h || changed[nj * a.w + ni] !== 1) continue;
        changed[nj * a.w + ni] = 2;
        stack.push(nj * a.w + ni);
      }
    }
    if (n >= minPixels * (a.scale / 1.5) ** 2)
      blobs.push({ x: (a.x + sx / n) / a.scale, y: (a.y + sy / n) / a.scale, pixels: n });
  }
  return blobs;
}
