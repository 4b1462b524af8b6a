// The browser measurements of make bench, side by side in one run: the site that make web
// builds against the peer a reader would otherwise use, a DOS emulator compiled to
// WebAssembly (the js-dos package, at its bare DOS prompt). Both are served from 127.0.0.1 to
// Debian's Chromium, headless, from a fresh profile each; nothing is fetched from elsewhere.
//
//   node bench/web/bench.mjs SITE
//
// Measured: the first frame after navigation (the dialogue drawn; the emulator's prompt), CPU
// while idle (in the menu with the music playing; at the prompt) above a blank page, and the
// page's renderer's share of it, peak memory (PSS of all the browser's processes) above a blank
// page, bytes transferred and what they come to gzipped, and the fades' lengths in the page.
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/serve-web.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.argv[2];
if (!site) {
  console.error('usage: node bench/web/bench.mjs SITE');
  process.exit(2);
}
const chromium = process.env.QZ13_CHROMIUM || '/usr/bin/chromium';
const loads = 5;          // navigations for the first frame, the median reported
const idleSeconds = 10;
const ceiling = 120_000;  // ms, for any wait on a condition
const temps = [];
const temp = (name) => {
  const dir = mkdtempSync(join(tmpdir(), `qz13-bench-${name}-`));
  temps.push(dir);
  return dir;
};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The emulator's page: js-dos from its npm package, DOSBox with nothing in its autoexec, so it
// stops at the bare prompt. Its first frame is the first one the emulator hands over that is not
// black, marked when it reaches the screen, as our page marks its own.
function jsdosSite() {
  const dir = temp('jsdos');
  const dist = join(here, 'node_modules', 'js-dos', 'dist');
  for (const name of ['js-dos.js', 'js-dos.css']) cpSync(join(dist, name), join(dir, name));
  cpSync(join(dist, 'emulators'), join(dir, 'emulators'), { recursive: true });
  writeFileSync(join(dir, 'index.html'), `<!doctype html>
<html><head><meta charset="utf-8"><title>js-dos</title><link rel="icon" href="data:,">
<link rel="stylesheet" href="js-dos.css">
<style>html, body, #dos { margin: 0; width: 100%; height: 100%; background: #000; }</style>
</head><body><div id="dos"></div>
<script src="js-dos.js"></script>
<script>
  let shown = false;
  Dos(document.getElementById('dos'), {
    dosboxConf: '[sdl]\\nautolock=false\\n[autoexec]\\n',
    pathPrefix: 'emulators/', autoStart: true, kiosk: true, noCloud: true, backend: 'dosbox',
    onEvent(event, ci) {
      if (event !== 'ci-ready') return;
      ci.events().onFrame((rgb, rgba) => {
        const data = rgb || rgba;
        if (shown || !data || !data.some((v) => v !== 0)) return;
        shown = true;
        requestAnimationFrame(() => performance.mark('qz13-first-frame'));
      });
    },
  });
</script></body></html>
`);
  return dir;
}

// --- the browser and its processes ---

async function launch() {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${temp('profile')}`],
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  // Everything is served locally: a request anywhere else is refused, and counted.
  const outside = [];
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    const u = new URL(r.url());
    if (['http:', 'https:', 'ws:', 'wss:'].includes(u.protocol) && u.hostname !== '127.0.0.1') {
      outside.push(r.url());
      r.abort();
    } else {
      r.continue();
    }
  });
  return { browser, page, outside };
}

// The browser's process and all of its descendants.
function processes(root) {
  const parent = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  const out = [root];
  for (let i = 0; i < out.length; ++i)
    for (const [pid, ppid] of parent) if (ppid === out[i]) out.push(pid);
  return out;
}

const ticks = 100;  // USER_HZ on Linux
function cpuSeconds(pid) {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / ticks;
  } catch {
    return 0;
  }
}
const isRenderer = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
  } catch {
    return false;
  }
};
function pssKiB(pid) {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}
const totalPss = (root) => processes(root).reduce((sum, pid) => sum + pssKiB(pid), 0);

// Samples the PSS of the browser's processes every 100 ms until stopped; the peak, in KiB.
function pssPeak(root) {
  let peak = totalPss(root), running = true;
  const loop = (async () => {
    while (running) {
      peak = Math.max(peak, totalPss(root));
      await sleep(100);
    }
  })();
  return async () => {
    running = false;
    await loop;
    return peak;
  };
}

// CPU of all the browser's processes, and of its renderers, over seconds, in % of a core.
async function cpuOver(root, seconds) {
  const snapshot = () => {
    let all = 0, renderer = 0;
    for (const pid of processes(root)) {
      const s = cpuSeconds(pid);
      all += s;
      if (isRenderer(pid)) renderer += s;
    }
    return { all, renderer };
  };
  const before = snapshot();
  await sleep(seconds * 1000);
  const after = snapshot();
  return { all: (after.all - before.all) / seconds * 100, renderer: (after.renderer - before.renderer) / seconds * 100 };
}

// --- one navigation: its first frame and what it fetched ---

async function navigate(page, url, root) {
  const responses = [];
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  cdp.on('Network.responseReceived', (e) => responses.push({ id: e.requestId, url: e.response.url, bytes: 0 }));
  cdp.on('Network.loadingFinished', (e) => {
    const r = responses.find((x) => x.id === e.requestId);
    if (r) r.bytes = e.encodedDataLength;
  });
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('qz13-first-frame').length > 0,
                             { timeout: ceiling, polling: 20 });
  const firstFrame = await page.evaluate(() => performance.getEntriesByName('qz13-first-frame')[0].startTime);
  await cdp.detach();
  return { firstFrame, responses };
}

// What the files fetched come to gzipped at level 9, as a server that compresses would send
// them; the files are read from the folder served at base.
function gzipped(responses, base, dir) {
  let sum = 0;
  for (const r of responses) {
    if (!r.url.startsWith(base)) continue;
    let path = decodeURIComponent(new URL(r.url).pathname);
    if (path.endsWith('/')) path += 'index.html';
    try {
      sum += gzipSync(readFileSync(join(dir, path)), { level: 9 }).length;
    } catch { /* not a file */ }
  }
  return sum;
}

// --- the peers ---

async function measureBlank() {
  const { browser, page } = await launch();
  await page.goto('about:blank');
  await sleep(3000);
  const root = browser.process().pid;
  const cpu = await cpuOver(root, idleSeconds);
  await browser.close();
  return { cpu };
}

// The first frame of a few navigations in one browser, and what the last one fetched.
async function measureLoads(url, dir) {
  const { browser, page, outside } = await launch();
  const root = browser.process().pid;
  const firstFrames = [];
  let fetched;
  for (let i = 0; i < loads; ++i) {
    const n = await navigate(page, url, root);
    firstFrames.push(n.firstFrame);
    fetched = n.responses;
  }
  await browser.close();
  return { firstFrames, fetched, gz: gzipped(fetched, url, dir), outside };
}

// A fresh browser on a blank page, then the page at url through scenario: the peak memory
// above the blank page, and the CPU while it idles afterwards, with what scenario returns.
async function measureRun(url, scenario) {
  const { browser, page, outside } = await launch();
  const root = browser.process().pid;
  await page.goto('about:blank');
  await sleep(3000);
  const blank = totalPss(root);
  const stopPss = pssPeak(root);
  await page.goto(url);
  const found = await scenario(page);
  await sleep(3000);
  const cpu = await cpuOver(root, idleSeconds);
  const peak = await stopPss();
  await browser.close();
  return { ...found, cpu, memory: peak - blank, outside };
}

const idle = (page) => page.waitForFunction(() => window.qz13 && window.qz13.state().waiting,
                                            { timeout: ceiling, polling: 20 });

// Ours: through the dialogue to the menu with the music playing, an article and its next page,
// a 640 × 480 picture, and back to the menu (the page at 1280 × 1000 shows two CSS pixels to
// each of the screen's).
async function ourScenario(page) {
  await idle(page);
  for (const key of ['1', '9', '0']) await page.keyboard.press(key);
  await idle(page);
  // The fades: every frame the page presents, with its brightness, from the click on the
  // opening picture until the menu waits.
  await page.evaluate(() => {
    window.frames_ = [];
    const present = Module.qz13Page.present;
    Module.qz13Page.present = (rgba, w, h) => {
      let sum = 0;
      for (let i = 0; i < rgba.length; i += 4 * 61) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
      window.frames_.push([performance.now(), sum]);
      present(rgba, w, h);
    };
  });
  await page.mouse.click(200, 200);
  await idle(page);
  const frames = await page.evaluate(() => window.frames_);
  for (const [x, y] of [[80, 296], [200, 900], [320, 900], [80, 392], [10, 10]]) {
    await page.mouse.click(x, y);
    await idle(page);
  }
  return { fades: fades(frames), sound: () => page.evaluate(() => window.qz13.sound()) };
}

// The fade out and the fade in between two screens, from the brightness of the frames
// presented since the click: the fade out runs to the darkest frame (black, unless the next
// screen was drawn within the same frame), the fade in from there to the first frame at the
// final brightness. Each is within a frame (1/60 s) of its length.
function fades(frames) {
  if (frames.length < 3) return null;
  let dark = 0;
  frames.forEach((f, i) => { if (f[1] < frames[dark][1]) dark = i; });
  const top = frames[frames.length - 1][1];
  const lit = frames.findIndex((f, i) => i > dark && f[1] === top);
  return { out: (frames[dark][0] - frames[0][0]) / 1000, in: (frames[lit][0] - frames[dark][0]) / 1000 };
}

async function jsdosScenario(page) {
  await page.waitForFunction(() => performance.getEntriesByName('qz13-first-frame').length > 0,
                             { timeout: ceiling, polling: 20 });
  return {};
}

// --- the table ---

const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const pct = (v) => `${v.toFixed(1)} %`;
const s = (ms) => `${(ms / 1000).toFixed(2)} s`;

try {
  const ours = await serve(site);
  const jsdosDir = jsdosSite();
  const theirs = await serve(jsdosDir);
  const blank = await measureBlank();
  const a = { ...await measureLoads(ours.url, site), ...await measureRun(ours.url, async (page) => {
    const found = await ourScenario(page);
    await sleep(3000);
    return { fades: found.fades, sound: await found.sound() };
  }) };
  const b = { ...await measureLoads(theirs.url, jsdosDir), ...await measureRun(theirs.url, jsdosScenario) };
  ours.server.close();
  theirs.server.close();

  const sent = (m) => m.fetched.reduce((sum, r) => sum + r.bytes, 0);
  const rows = [
    ['First frame after navigation (median of 5)', s(median(a.firstFrames)), s(median(b.firstFrames)), 'dialogue ≤ 0.3 s'],
    [`Idle ${idleSeconds} s (menu with music; prompt), above a blank page`, pct(a.cpu.all - blank.cpu.all), pct(b.cpu.all - blank.cpu.all), '≤ 3 % of a core'],
    ['  of which the page\'s renderer', pct(a.cpu.renderer), pct(b.cpu.renderer), '≤ 1 %'],
    ['Peak memory (PSS of all processes) above a blank page', mib(a.memory), mib(b.memory), '≤ 80 MiB'],
    ['Transferred', mb(sent(a)), mb(sent(b)), ''],
    ['The same gzipped (level 9)', mb(a.gz), mb(b.gz), '≤ 4.2 MB'],
    ['Fade out, opening picture → menu (to a frame)', a.fades ? `${a.fades.out.toFixed(2)} s` : '?', '-', '0.40 s, as in the window'],
    ['Fade in, menu (to a frame)', a.fades ? `${a.fades.in.toFixed(2)} s` : '?', '-', '0.40 s, as in the window'],
  ];
  console.log('\nIn the browser: the site against js-dos at its bare DOS prompt (Debian\'s Chromium, headless, 127.0.0.1)\n');
  console.log('| measurement | ours | js-dos | goal |\n|---|---|---|---|');
  for (const r of rows) console.log(`| ${r.join(' | ')} |`);
  console.log(`\nA blank page: ${pct(blank.cpu.all)} of a core. Our sound: ${a.sound.buffers} buffers at ${a.sound.rate} Hz, ${a.sound.late} late.`);
  const outside = [...a.outside, ...b.outside];  // from the last run of each
  if (outside.length) console.log(`Refused requests to elsewhere: ${outside.join(', ')}`);
} finally {
  temps.forEach((dir) => rmSync(dir, { recursive: true, force: true }));
}
