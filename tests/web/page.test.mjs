// The site in Debian's Chromium, headless, driven by puppeteer-core: a walk through issue #13
// where every screen's snapshot() equals the native runner's snapshot of the same script pixel
// for pixel, the sound plays without gaps and mutes, the exit is reported on the page, and a
// damaged data file ends with the native program's message.
//
// QZ13_WEB_SITE is the site (make web), QZ13_ISSUE_OUT the native issue folder with
// qz13-headless; QZ13_CHROMIUM the browser (Debian's by default).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/serve-web.mjs';

const site = process.env.QZ13_WEB_SITE;
const issue = process.env.QZ13_ISSUE_OUT;
const chromium = process.env.QZ13_CHROMIUM || '/usr/bin/chromium';
// Every wait is for a condition; the ceilings are generous, for a busy machine.
const ceiling = 120_000;

const temps = [];
function tempDir(name) {
  const dir = mkdtempSync(join(tmpdir(), `qz13-${name}-`));
  temps.push(dir);
  return dir;
}
after(() => temps.forEach((dir) => rmSync(dir, { recursive: true, force: true })));

// The native runner on a script in a copy of the issue folder; returns the folder and what
// the runner printed.
function runNative(script, damage) {
  const dir = tempDir('native');
  for (const name of ['QZ#13.EXE', 'QZ#13.MOD', 'qz13-headless']) copyFileSync(join(issue, name), join(dir, name));
  if (damage) damage(join(dir, 'QZ#13.EXE'));
  writeFileSync(join(dir, 'script.txt'), script.join('\n') + '\n');
  let output;
  try {
    output = execFileSync('./qz13-headless', ['--snapshots', '.', 'script.txt'], { cwd: dir, encoding: 'utf8' });
  } catch (e) {
    output = e.stdout;  // a failure ends with its own exit code
  }
  return { dir, output };
}

async function launch() {
  const profile = tempDir('profile');
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${profile}`],
  });
}

// A page of the site at 1280 × 1000: the screen's area is 1280 × 960, two CSS pixels to each
// pixel of the 640 × 480 screen. Page errors are collected in errors.
async function openSite(browser, url, errors) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000, hasTouch: true });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  return page;
}

const state = (page) => page.evaluate(() => window.qz13.state());
const waitFor = (page, fn, ...args) => page.waitForFunction(fn, { timeout: ceiling, polling: 50 }, ...args);
// The program waits for input and has taken everything it was given (or it has ended, which
// fails at once instead of at the ceiling).
async function idle(page) {
  await waitFor(page, () => window.qz13 && (window.qz13.state().waiting || window.qz13.state().exited));
  const now = await state(page);
  assert.ok(!now.exited, `the program ended (exit code ${now.exitCode})`);
}

// '' when the two PNGs (data URLs) have the same size and pixels; else what differs.
function differences(page, got, expected) {
  return page.evaluate(async (a, b) => {
    const pixels = async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, canvas.width, canvas.height);
    };
    const [p, q] = await Promise.all([pixels(a), pixels(b)]);
    if (p.width !== q.width || p.height !== q.height)
      return `${p.width} × ${p.height} instead of ${q.width} × ${q.height}`;
    let count = 0, first = -1;
    for (let i = 0; i < p.data.length; i += 4) {
      if (p.data[i] !== q.data[i] || p.data[i + 1] !== q.data[i + 1] || p.data[i + 2] !== q.data[i + 2]) {
        if (first < 0) first = i / 4;
        ++count;
      }
    }
    return count ? `${count} pixels differ, the first at ${first % p.width}, ${Math.floor(first / p.width)}` : '';
  }, got, expected);
}

let server, url, browser;
before(async () => {
  assert.ok(site && issue, 'QZ13_WEB_SITE and QZ13_ISSUE_OUT must be set');
  ({ server, url } = await serve(site));
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Where to press for pixel x, y of the 640 × 480 screen: the middle of that pixel as the page
// shows it, in whole CSS pixels, as a window gives its positions.
function pagePoint(page, x, y) {
  return page.evaluate((x, y) => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [Math.floor(r.left + (x + 0.5) * r.width / 640), Math.floor(r.top + (y + 0.5) * r.height / 480)];
  }, x, y);
}

// The canvas fills the largest 4:3 rectangle of the area, centred, in whole CSS pixels.
async function assertFitted(page) {
  const got = await page.evaluate(() => {
    const a = document.getElementById('area').getBoundingClientRect();
    const c = document.getElementById('screen').getBoundingClientRect();
    return { area: [a.width, a.height], canvas: [c.left - a.left, c.top - a.top, c.width, c.height],
             cursor: getComputedStyle(document.getElementById('area')).cursor,
             rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
  });
  const [w, h] = got.area;
  let rw = w, rh = Math.floor(w * 3 / 4);
  if (rh > h) rh = h, rw = Math.floor(h * 4 / 3);
  assert.deepEqual(got.canvas, [Math.floor((w - rw) / 2), Math.floor((h - rh) / 2), rw, rh]);
  assert.equal(got.cursor, 'none');
  assert.equal(got.rendering, 'pixelated');
}

// The walk, as lines of the runner's script: the page does the same with its keys, mouse and
// touch screen. "tap X Y" is a touch (the runner clicks); "silent" and "sounding" wait for the
// sound to go quiet or come back; "size W H" makes the page W × H CSS pixels (the screen's area
// is 40 less high), "fullscreen" and "alt-enter" switch to full screen and back.
const walk = [
  'snap dialogue',
  'key 1', 'key 9', 'snap cards',
  'key 0', 'snap opening',
  'tap 5 5', 'snap menu',
  'size 1000 740',
  'click 100 450', 'click 100 450', 'snap menu-3',
  'click 40 148', 'snap article',
  'click 100 450', 'snap article-page-2',
  'click 160 450', 'snap back-to-menu',
  'fullscreen',
  'click 40 180', 'snap picture-640x480',
  'click 5 5',
  'alt-enter',
  'click 40 308', 'snap picture-320x200',
  'tap 5 5',
  'click 246 450', 'silent', 'snap muted',
  'click 246 450', 'sounding',
  'click 530 450', 'snap credits',
  'click 5 5',
  'click 376 450',
];
const pageOnly = ['silent', 'sounding', 'size', 'fullscreen', 'alt-enter'];

test('every screen of a walk through the issue is the native runner\'s, and the exit is reported', async (t) => {
  const native = runNative(walk.map((line) => line.replace(/^tap /, 'click '))
                               .filter((line) => !pageOnly.includes(line.split(' ')[0])));
  assert.match(native.output, /exit 0\s*$/);
  const errors = [];
  const page = await openSite(browser, url, errors);
  await idle(page);
  await assertFitted(page);
  assert.equal((await page.evaluate(() => window.qz13.sound())).running, false, 'sound before a gesture');
  for (const line of walk) {
    const [command, ...args] = line.split(' ');
    if (command === 'key') {
      await page.keyboard.press(args[0]);
    } else if (command === 'click' || command === 'tap') {
      const [x, y] = await pagePoint(page, Number(args[0]), Number(args[1]));
      if (command === 'click') await page.mouse.click(x, y);
      else await page.touchscreen.tap(x, y);
    } else if (command === 'size') {
      const [width, height] = args.map(Number);
      await page.setViewport({ width, height, hasTouch: true });
      await waitFor(page, (w, h) => document.getElementById('screen').getBoundingClientRect().height ===
                                    Math.min(h, Math.floor(w * 3 / 4)), width, height - 40);
      await assertFitted(page);
    } else if (command === 'fullscreen' || command === 'alt-enter') {
      const full = command === 'fullscreen';
      if (full) await page.click('#fullscreen');
      else await page.keyboard.down('Alt'), await page.keyboard.press('Enter'), await page.keyboard.up('Alt');
      await waitFor(page, (full) => (document.fullscreenElement === document.getElementById('area')) === full &&
                                    document.getElementById('area').getBoundingClientRect().height ===
                                    (full ? innerHeight : innerHeight - 40), full);
      await waitFor(page, () => { const a = document.getElementById('area').getBoundingClientRect();
                                  const c = document.getElementById('screen').getBoundingClientRect();
                                  return c.height === Math.min(a.height, Math.floor(a.width * 3 / 4)); });
      await assertFitted(page);
    } else if (command === 'silent') {
      await waitFor(page, () => window.qz13.state().exited || window.qz13.sound().level === 0);
    } else if (command === 'sounding') {
      await waitFor(page, () => window.qz13.state().exited || window.qz13.sound().level > 0.01);
    } else if (command === 'snap') {
      await t.test(args[0], async () => {
        await idle(page);
        const got = await page.evaluate(() => window.qz13.snapshot());
        const expected = 'data:image/png;base64,' + readFileSync(join(native.dir, `${args[0]}.png`)).toString('base64');
        assert.equal(await differences(page, got, expected), '');
      });
    }
  }
  await waitFor(page, () => window.qz13.state().exited);
  const end = await state(page);
  assert.equal(end.exitCode, 0);
  assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
  assert.match(await page.$eval('#ended-text', (e) => e.textContent), /exit code 0\b/);
  assert.equal(await page.$eval('#ended-message', (e) => e.hidden), true);
  const sound = await page.evaluate(() => window.qz13.sound());
  assert.ok(sound.buffers > 20, `${sound.buffers} sound buffers`);
  assert.equal(sound.late, 0, 'sound buffers scheduled late, with a gap before them');

  // Start again: the dialogue anew.
  await page.click('#again');
  await waitFor(page, () => window.qz13 && window.qz13.state().mode === '03' && window.qz13.state().waiting);
  assert.equal((await state(page)).exited, false);
  assert.deepEqual(errors, []);
});

test('a damaged data file ends with the native program\'s message, shown on the page', async () => {
  // The same bytes of the opening picture, the store's last entry, damaged in both.
  const damage = (file, end) => {
    const bytes = readFileSync(file);
    for (let i = end - 2000; i < end - 1984; ++i) bytes[i] ^= 0x5A;
    writeFileSync(file, bytes);
  };
  const native = runNative(['key 1', 'key 9', 'key 0'], (file) => damage(file, readFileSync(file).length));
  const lines = native.output.trim().split('\n');
  assert.equal(lines.at(-1), 'exit 2');
  const message = lines.at(-2);

  const copy = tempDir('site');
  cpSync(site, copy, { recursive: true });
  const script = readFileSync(join(copy, 'qz13.js'), 'utf8');
  const program = /"filename":"\/QZ#13\.EXE","start":(\d+),"end":(\d+)/.exec(script);
  assert.ok(program, 'qz13.js names QZ#13.EXE in its data file');
  damage(join(copy, 'qz13.data'), Number(program[2]));
  const served = await serve(copy);
  try {
    const errors = [];
    const page = await openSite(browser, served.url, errors);
    await idle(page);
    for (const key of ['1', '9', '0']) await page.keyboard.press(key);
    await waitFor(page, () => window.qz13.state().exited);
    assert.equal((await state(page)).exitCode, 2);
    assert.match(await page.$eval('#ended-text', (e) => e.textContent), /exit code 2\b/);
    assert.equal(await page.$eval('#ended-message', (e) => e.hidden ? '' : e.textContent), message);
    assert.deepEqual(errors, []);
  } finally {
    served.server.close();
  }
});
