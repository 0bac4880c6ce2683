// Drives Debian's Chromium against a running Zorvik: the page, its script and
// style sheet, a best score kept across a reload, and the 404 page.
// With --page-load it only times ten loads of the page and prints the figures.
//
//   node zorvik_browser.mjs [--page-load] [--label NAME] -- SERVER_COMMAND...
//
// SERVER_COMMAND is the program (or wine64 and the .exe); "-n 0 WEBROOT" is
// appended. Exit 0 passed, 1 failed, 77 Chromium cannot run here (a skip).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

process.env.NO_COLOR ??= '1';  // plain driver messages in the test log

const SKIP = 77;
const CHROMIUM = process.env.ZORVIK_CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
// Wine's first start in a session can take many seconds.
const SERVER_START_MS = 60000;
const LOADS = 10;

function parseArguments(argv) {
  const options = { pageLoad: false, label: '', server: [] };
  const split = argv.indexOf('--');
  const own = split < 0 ? argv : argv.slice(0, split);
  options.server = split < 0 ? [] : argv.slice(split + 1);
  for (let i = 0; i < own.length; ++i) {
    if (own[i] === '--page-load') options.pageLoad = true;
    else if (own[i] === '--label') options.label = own[++i] ?? '';
    else throw new Error(`unknown argument ${own[i]}`);
  }
  if (options.server.length === 0) throw new Error('no server command after --');
  options.label ||= path.basename(options.server[options.server.length - 1]);
  return options;
}

const cleanups = [];
function onCleanup(fn) {
  cleanups.push(fn);
}
function runCleanups() {
  while (cleanups.length) {
    try {
      cleanups.pop()();
    } catch {
      // Best effort: the rest still runs.
    }
  }
}
process.on('exit', runCleanups);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => process.exit(1));
}

function freshDirectory(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  onCleanup(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Starts the server on a free port with an empty web root and waits for its
// status line, which names the port.
function startServer(command, webRoot) {
  return new Promise((resolve, reject) => {
    const child = spawn(command[0], [...command.slice(1), '-n', '0', webRoot], {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, WINEDEBUG: '-all' },
      detached: true,  // its own process group, so a wrapper's children end with it
    });
    onCleanup(() => process.kill(-child.pid, 'SIGKILL'));
    let output = '';
    const timer = setTimeout(() => fail(`no status line within ${SERVER_START_MS} ms`), SERVER_START_MS);
    function fail(why) {
      clearTimeout(timer);
      reject(new Error(`server ${command.join(' ')}: ${why}; it printed:\n${output}`));
    }
    child.on('error', (error) => fail(error.message));
    child.on('exit', (code, signal) => fail(`exited (${signal ?? code}) before it was ready`));
    child.stderr.on('data', (data) => (output += data));
    child.stdout.on('data', (data) => {
      output += data;
      const match = /\[ok\] \S*http:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
      if (match) {
        clearTimeout(timer);
        child.removeAllListeners('exit');
        resolve({ child, origin: `http://127.0.0.1:${match[1]}` });
      }
    });
  });
}

// Whether the browser itself starts, away from the driver: a launch failure
// is a skip only when this fails too.
function chromiumRunsAtAll() {
  if (!fs.existsSync(CHROMIUM)) return `${CHROMIUM} does not exist`;
  const profile = freshDirectory('zorvik-chromium-probe-');
  const result = spawnSync(CHROMIUM, [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`, '--dump-dom', 'about:blank'], {
    stdio: ['ignore', 'pipe', 'pipe'],
    timeout: 60000,
    encoding: 'utf8',
  });
  if (result.status === 0 && result.stdout.includes('<html')) return '';
  return `${CHROMIUM} --dump-dom about:blank failed (${result.error?.message ?? result.signal ?? result.status}):\n` +
    result.stderr.slice(-2000);
}

async function loadDriver() {
  try {
    return (await import('playwright-core')).chromium;
  } catch (error) {
    throw new Error(`playwright-core is not installed (run npm ci in ${path.dirname(new URL(import.meta.url).pathname)}): ${error.message}`);
  }
}

async function launchBrowser(driver) {
  const profile = freshDirectory('zorvik-chromium-profile-');
  try {
    return await driver.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_FLAGS,
      timeout: 60000,
    });
  } catch (error) {
    const why = chromiumRunsAtAll();
    if (why) {
      console.log(`SKIPPED: Chromium cannot run here: ${why}`);
      process.exit(SKIP);
    }
    throw error;
  }
}

const failures = [];
function check(what, actual, expected) {
  const ok = actual === expected;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}: ${JSON.stringify(actual)}${ok ? '' : ` (expected ${JSON.stringify(expected)})`}`);
  if (!ok) failures.push(what);
}

// Values the sample UI's style sheet sets, none of them browser defaults.
const STYLES = [
  ['body', 'display', 'flex'],
  ['body', 'background-color', 'rgb(232, 240, 255)'],
  ['.card', 'max-width', '420px'],
  ['h1', 'color', 'rgb(59, 59, 179)'],
  ['#start', 'background-color', 'rgb(99, 102, 241)'],
];

async function checkPageStyleAndScript(page, origin) {
  const response = await page.goto(`${origin}/`, { waitUntil: 'load' });
  check('GET / status', response.status(), 200);
  check('page title', await page.title(), '口算练习');
  check('script ran (its mark on #app)', await page.getAttribute('#app', 'data-mark'), 'zorvik-practice-mark-7f3a');
  for (const [selector, property, expected] of STYLES) {
    const actual = await page.$eval(selector, (el, p) => getComputedStyle(el).getPropertyValue(p), property);
    check(`computed ${property} of ${selector}`, actual, expected);
  }
}

// Answers the page's own question text, as a user would.
function answerOf(question) {
  const match = /^(\d+) ([+−]) (\d+) = \?$/.exec(question);
  if (!match) throw new Error(`unexpected question ${JSON.stringify(question)}`);
  const [a, b] = [Number(match[1]), Number(match[3])];
  return String(match[2] === '+' ? a + b : a - b);
}

// Plays one round with the clock under the driver's control, then reloads.
async function checkBestScoreSurvivesReload(page, origin) {
  const BEST_KEY = 'zorvik.bestScore';
  const RIGHT_ANSWERS = 3;
  await page.clock.install();
  await page.goto(`${origin}/`, { waitUntil: 'load' });
  check('best score before any round', await page.textContent('#best'), '0');
  await page.click('#start');
  for (let i = 0; i < RIGHT_ANSWERS; ++i) {
    await page.fill('#answer', answerOf(await page.textContent('#question')));
    await page.press('#answer', 'Enter');
  }
  await page.fill('#answer', '-1');  // never right: answers are not negative
  await page.press('#answer', 'Enter');
  check('score after the answers', await page.textContent('#score'), String(RIGHT_ANSWERS));
  await page.clock.runFor(31000);  // the round lasts 30 s
  check('start button enabled after the round', await page.isEnabled('#start'), true);
  check('stored best score', await page.evaluate((k) => localStorage.getItem(k), BEST_KEY), String(RIGHT_ANSWERS));
  await page.reload({ waitUntil: 'load' });
  check('stored best score after reload', await page.evaluate((k) => localStorage.getItem(k), BEST_KEY), String(RIGHT_ANSWERS));
  check('shown best score after reload', await page.textContent('#best'), String(RIGHT_ANSWERS));
}

// The server echoes the path exactly as the browser sends it, which encodes
// < > " itself; the page must show that text, with nothing turned into markup.
const MISSING = [
  ['/<b>x&amp;"\'', "/%3Cb%3Ex&amp;%22'"],
  ['/%3Cb%3Ex%26amp%3B%22%27', '/%3Cb%3Ex%26amp%3B%22%27'],
  ['/assets/<i>missing</i>.js?q=<b>', '/assets/%3Ci%3Emissing%3C/i%3E.js'],
];

async function checkNotFoundPage(page, origin) {
  for (const [requested, shown] of MISSING) {
    const response = await page.goto(origin + requested, { waitUntil: 'load' });
    check(`GET ${requested} status`, response.status(), 404);
    check(`GET ${requested} title`, await page.title(), '找不到页面 - Zorvik');
    check(`GET ${requested} visible heading`, await page.innerText('h1'), `找不到：${shown}`);
    // div, h1, b, three p and the link home: the path added none.
    check(`GET ${requested} elements in the body`, await page.evaluate(() => document.body.querySelectorAll('*').length), 7);
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Navigation start to the end of the load event, from the page's own timing.
async function timePageLoads(page, origin, label) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    await page.goto(`${origin}/`, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByType('navigation')[0]?.loadEventEnd > 0);
    const [entry] = await page.evaluate(() => performance.getEntriesByType('navigation').map((e) => e.toJSON()));
    if (await page.getAttribute('#app', 'data-mark') !== 'zorvik-practice-mark-7f3a') {
      throw new Error(`load ${i + 1}: the page's script did not run`);
    }
    times.push(entry.loadEventEnd - entry.startTime);
  }
  const ms = (v) => v.toFixed(1);
  console.log(`page load ${label}: ${LOADS} loads, ms: ${times.map(ms).join(' ')}`);
  console.log(`page load ${label}: median ${ms(median(times))} ms, max ${ms(Math.max(...times))} ms`);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const driver = await loadDriver();
  const browser = await launchBrowser(driver);
  try {
    const { origin } = await startServer(options.server, freshDirectory('zorvik-webroot-'));
    console.log(`${options.label}: serving at ${origin}, Chromium ${browser.browser()?.version()}`);
    const page = browser.pages()[0] ?? (await browser.newPage());
    if (options.pageLoad) {
      await timePageLoads(page, origin, options.label);
    } else {
      await checkPageStyleAndScript(page, origin);
      await checkNotFoundPage(page, origin);
      await checkBestScoreSurvivesReload(page, origin);  // last: it fakes the page's clock
    }
  } finally {
    await browser.close();  // before its profile directory is removed
  }
  if (failures.length) {
    console.log(`${failures.length} check(s) failed: ${failures.join('; ')}`);
    process.exit(1);
  }
}

main().then(
  () => process.exit(0),
  (error) => {
    console.log(`FAIL ${error.stack ?? error}`);
    process.exit(1);
  },
);
