// The browser test: the page in headless Chromium (WebGL2 through SwiftShader), driven by puppeteer-core
// with touches as a phone gives them. Run by scripts/web-test.sh, which builds the page, serves it and
// passes its address in ZRV_WEB_URL.
//
//   node browser-test.mjs            the checks, closing with "browser: N passed, N failed"
//   node browser-test.mjs --frames   frame times with 22 cars on Speedway (no checks)
import { inflateSync } from 'node:zlib';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const URL_BASE = process.env.ZRV_WEB_URL || 'http://127.0.0.1:8080/';
const CHROMIUM = process.env.ZRV_CHROMIUM || '/usr/bin/chromium';
const OUT = process.env.ZRV_WEB_TEST_OUT || 'build/web-test';
// A phone held upright.
const VIEWPORT = { width: 405, height: 720, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
      '--autoplay-policy=no-user-gesture-required'],
  });
}

async function openGame(browser, query = '') {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(URL_BASE + query, { waitUntil: 'load' });
  return { page, errors };
}

// Polls `probe` in the page until it gives something truthy.
async function until(page, probe, what, timeoutMs = 30000, arg = undefined) {
  try {
    const handle = await page.waitForFunction(probe, { timeout: timeoutMs, polling: 100 }, arg);
    return await handle.jsonValue();
  } catch (e) {
    throw new Error(`${what} did not happen within ${timeoutMs / 1000} s`);
  }
}

const state = (page) => page.evaluate(() => window.zorvane.state());

async function tapAt(page, drawableX, drawableY) {
  const point = await page.evaluate((x, y) => window.zorvane.toPage(x, y), drawableX, drawableY);
  await page.touchscreen.tap(point.x, point.y);
}

// Waits until the game's saves have all reached the browser's storage, past `copiesBefore` copies.
async function untilStored(page, copiesBefore) {
  return until(page, (before) => {
    const s = window.zorvane.state();
    return s && s.storage.copies > before && !s.storage.pending ? s : null;
  }, 'the save reaching the browser storage', 20000, copiesBefore);
}

// --- PNG, as puppeteer writes it (8-bit RGB or RGBA, not interlaced) ---------------------------------

function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (colourType !== 2 && colourType !== 6)) {
        throw new Error('unexpected PNG format');
      }
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How many distinct colours, and the largest share of the picture one colour covers.
function colourSpread(png) {
  const counts = new Map();
  for (let i = 0; i < png.pixels.length; i += png.channels) {
    const key = (png.pixels[i] << 16) | (png.pixels[i + 1] << 8) | png.pixels[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const total = png.width * png.height;
  return { colours: counts.size, largestShare: Math.max(...counts.values()) / total };
}

// --- the checks ------------------------------------------------------------------------------------

async function runChecks() {
  const results = [];
  const check = async (name, body) => {
    const started = Date.now();
    try {
      await body();
      results.push({ name, ok: true });
      console.log(`  ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      results.push({ name, ok: false });
      console.log(`  FAIL  ${name}: ${e.message}`);
    }
  };

  mkdirSync(OUT, { recursive: true });
  const browser = await launch();
  let page = null;
  let errors = [];
  try {
    await check('the page loads and the game starts', async () => {
      ({ page, errors } = await openGame(browser));
      await until(page, () => window.zorvane && (window.zorvane.started || window.zorvane.failure),
        'the game starting', 60000);
      const failure = await page.evaluate(() => window.zorvane.failure);
      if (failure) throw new Error(`the page says: ${failure}`);
      if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    });
    if (!page) throw new Error('no page');

    let scene = null;
    await check('the game reaches the main scene with a car on the track', async () => {
      scene = await until(page, () => {
        const s = window.zorvane.state();
        return s && s.scene === 'Main' && s.location && s.cars && s.cars.length > 0 && s.buttons ? s : null;
      }, 'the main scene with a car on screen', 30000);
    });

    await check('a tap on a car boosts it and the cars earn money', async () => {
      const before = await state(page);
      let after = before;
      for (let attempt = 0; attempt < 10 && after.boosts === before.boosts; attempt++) {
        const now = await state(page);
        if (now.cars && now.cars.length > 0) {
          await tapAt(page, now.cars[0][0], now.cars[0][1]);
        }
        await sleep(700);
        after = await state(page);
      }
      if (after.boosts === before.boosts) throw new Error('no boost after ten taps on a car');
      const money = BigInt(after.money);
      await until(page, (m) => BigInt(window.zorvane.state().money) > BigInt(m), 'money growing', 30000,
        String(money));
    });

    let upgraded = null;
    await check('a press of an upgrade button spends money on the upgrade', async () => {
      const ready = await until(page, () => {
        const s = window.zorvane.state();
        const names = ['cars', 'durability', 'speed', 'reward'];
        const name = s && s.buttons && names.find((n) => s.buttons[n] && s.buttons[n].pressable);
        return name ? { name, s } : null;
      }, 'an upgrade the money pays for', 45000);
      const button = ready.s.buttons[ready.name];
      const levelBefore = ready.s.upgrades[ready.name];
      const moneyBefore = BigInt(ready.s.money);
      await tapAt(page, button.x + button.width / 2, button.y + button.height / 2);
      const after = await until(page, (args) => {
        const s = window.zorvane.state();
        return s.upgrades[args.name] > args.level ? s : null;
      }, `the ${ready.name} upgrade`, 10000, { name: ready.name, level: levelBefore });
      // The press spent the price; finish-line crossings meanwhile may have paid a few rewards.
      const spent = moneyBefore - BigInt(after.money);
      const price = BigInt(button.price);
      const reward = BigInt(after.finish_reward);
      const isExplained = [0n, 1n, 2n, 3n, 4n].some((k) => spent + k * reward === price);
      if (price <= 0n || !isExplained) {
        throw new Error(`money ${moneyBefore} -> ${after.money} for an upgrade at ${price} (a crossing pays ${reward})`);
      }
      upgraded = { name: ready.name, level: after.upgrades[ready.name] };
    });

    await check('hiding the page pauses the game and keeps a reminder; showing it resumes', async () => {
      const copies = (await state(page)).storage.copies;
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await until(page, () => window.zorvane.state().paused, 'the pause', 5000);
      await untilStored(page, copies);
      const reminders = await page.evaluate(() => window.zorvane.reminders());
      if (reminders.length === 0) throw new Error('no reminder in the page list');
      await page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await until(page, () => !window.zorvane.state().paused, 'the resume', 5000);
    });

    await check('a reload continues the game where it was saved', async () => {
      if (!upgraded) throw new Error('no upgrade was bought to look for');
      const copies = (await state(page)).storage.copies;
      // A save of the current state: the pause saves, as a phone's background does.
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const saved = await untilStored(page, copies);
      await page.reload({ waitUntil: 'load' });
      const back = await until(page, () => {
        const s = window.zorvane.state();
        return s && s.scene === 'Main' && s.upgrades ? s : null;
      }, 'the main scene after the reload', 60000);
      if (back.upgrades[upgraded.name] !== upgraded.level) {
        throw new Error(`${upgraded.name} upgrade ${back.upgrades[upgraded.name]} after the reload, ` +
          `${upgraded.level} before`);
      }
      // The page was away a second or two: what that pays is at most a few crossings.
      const paidAway = BigInt(back.money) - BigInt(saved.money);
      if (back.level !== saved.level || paidAway < 0n || paidAway > 10n * BigInt(saved.finish_reward)) {
        throw new Error(`level ${back.level}, money ${back.money} after the reload; saved: level ` +
          `${saved.level}, money ${saved.money}`);
      }
    });

    await check('a screenshot of the game is not blank', async () => {
      await sleep(1500);
      const file = path.join(OUT, 'screenshot.png');
      const png = decodePng(await page.screenshot({ path: file }));
      const spread = colourSpread(png);
      if (spread.colours < 50 || spread.largestShare > 0.8) {
        throw new Error(`${spread.colours} colours, one covering ${(spread.largestShare * 100).toFixed(0)} % ` +
          `(${file})`);
      }
    });
    if (errors.length) {
      console.log(`  page errors: ${errors.join('; ')}`);
    }
  } finally {
    await browser.close();
  }
  const passed = results.filter((r) => r.ok).length;
  const failed = results.length - passed;
  console.log(`browser: ${passed} passed, ${failed} failed`);
  return failed === 0 && results.length > 0;
}

// --- frame times -----------------------------------------------------------------------------------

async function measureFrames() {
  const browser = await launch();
  try {
    const { page } = await openGame(browser, '?location=Speedway&cars-level=22&seed=1');
    await until(page, () => {
      const s = window.zorvane.state();
      return s && s.scene === 'Main' && s.vehicles >= 22 ? s : null;
    }, '22 cars on Speedway', 120000);
    await sleep(3000);
    await page.evaluate(() => window.zorvane.frames(true));
    await sleep(10000);
    const frames = await page.evaluate(() => window.zorvane.frames(false));
    const s = await state(page);
    console.log(JSON.stringify({ vehicles: s.vehicles, viewport: VIEWPORT, ...frames }));
  } finally {
    await browser.close();
  }
  return true;
}

const ok = process.argv.includes('--frames') ? await measureFrames() : await runChecks();
process.exit(ok ? 0 : 1);
