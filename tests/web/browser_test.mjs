// SPDX-License-Identifier: MIT
// The web build of swirl in a real Chromium: the canvas shows exactly the demo's screen, the
// background starts in the ramp's colour, a key or Stop ends the demo and the page says so, the
// window contract's keys (../harness/window_contract.json) end it or not as on every backend; a
// table of chords at the key rules' edges; Run again, the page opened from disk (which offers no
// Stop or Full screen), the canvas in windows narrower than the screen, and the server giving
// only the page's files. With --measure it reports the cycle rate and the timers.
//
// node browser_test.mjs WEB_DIR SWIRL_RENDER [--measure SECONDS [--no-drawing | --one-pixel]]

import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import { chromium } from "playwright-core";

const [webDir, render, flag, seconds] = process.argv.slice(2);
// The window contract's keys, which every backend's tests take from the same table.
const CONTRACT = JSON.parse(readFileSync(new URL("../harness/window_contract.json", import.meta.url)));
const inBrowser = (keys) => keys.map((key) => key.browser).filter((name) => name !== null);
const RAMP_BACKGROUND = "64,0,4";
// How long the page may take to say that the demo ended, which should happen at once: generous
// for a loaded 2-core machine; how fast is a benchmark figure.
const ENDS_WITHIN_MS = 10000;

// The page is served the way scripts/web serves it, by the same server.
function serve(root) {
  const script = fileURLToPath(new URL("../../scripts/lib/serve_page.py", import.meta.url));
  const server = spawn("python3", [script, root, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let said = "";
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const address = said.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (address) resolve({ url: address[0], close: () => server.kill() });
    });
    server.on("exit", (status) => reject(new Error(`the page server ended with status ${status}: ${said}`)));
  });
}

function readPalettePng(path) {
  const data = readFileSync(path);
  let position = 8, width = 0, height = 0, palette = [];
  const compressed = [];
  while (position < data.length) {
    const length = data.readUInt32BE(position), kind = data.toString("latin1", position + 4, position + 8);
    const body = data.subarray(position + 8, position + 8 + length);
    if (kind === "IHDR") [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
    if (kind === "PLTE") for (let i = 0; i < body.length; i += 3) palette.push(`${body[i]},${body[i + 1]},${body[i + 2]}`);
    if (kind === "IDAT") compressed.push(body);
    position += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const pixels = Buffer.alloc(width * height);
  for (let y = 0; y < height; y++) {
    if (raw[y * (width + 1)] !== 0) throw new Error("expected unfiltered rows");
    raw.copy(pixels, y * width, y * (width + 1) + 1, (y + 1) * (width + 1));
  }
  return { palette, pixels };
}

async function canvasColours(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    return Array.from(canvas.getContext("2d").getImageData(0, 0, 320, 200).data);
  });
  const colours = [];
  for (let i = 0; i < rgba.length; i += 4) colours.push(`${rgba[i]},${rgba[i + 1]},${rgba[i + 2]}`);
  return colours;
}

function mostCommon(colours) {
  const counts = new Map();
  for (const c of colours) counts.set(c, (counts.get(c) || 0) + 1);
  return [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
}

async function openDemo(browser, url) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Running"));
  await page.waitForFunction(() => {
    const d = document.getElementById("screen").getContext("2d").getImageData(0, 0, 1, 1).data;
    return d[0] + d[1] + d[2] > 0;  // the first refresh after start-up
  });
  return page;
}

const ended = (page) => page.evaluate(() => document.body.dataset.ended === "true");
const untilEnded = (page) => page.waitForFunction(() => document.body.dataset.ended === "true", null, { timeout: ENDS_WITHIN_MS });

// The key rules at their edges, as browsers report the keys: the chord table's rows for the browser.
const KEY_CHORDS = CONTRACT.key_chords_in_the_browser.map(({ what, keydowns, ends }) => [what, keydowns, ends]);

function sendChord(page, downs) {
  return page.evaluate((downs) => {
    for (const init of downs) window.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
    for (const init of [...downs].reverse()) window.dispatchEvent(new KeyboardEvent("keyup", { bubbles: true, ...init }));
  }, downs);
}

const cases = {
  async "the background starts in the ramp's colour"(browser, url) {
    const page = await openDemo(browser, url);
    const background = mostCommon(await canvasColours(page));
    if (background !== RAMP_BACKGROUND) throw new Error(`background ${background}`);
    await page.close();
  },

  async "the canvas shows exactly the demo's screen after many refreshes"(browser, url) {
    const folder = mkdtempSync(join(tmpdir(), "swirl-web-"));
    try {
      const cycles = 1000;
      execFileSync(render, ["--steps", "120", "--every", "120", "--count", `${cycles}`, "-o", join(folder, "c-%05d.png")]);
      const pictures = [];
      for (let i = 1; i <= cycles; i++) pictures.push(readPalettePng(join(folder, `c-${String(i).padStart(5, "0")}.png`)));
      const page = await openDemo(browser, url);
      const started = Date.now();
      // Before the first palette rebuild (only damaged rectangles drawn) and after many. A look
      // inside a cycle's few microseconds of drawing shows no cycle: looks go on until one
      // matches or the one generous bound has passed.
      for (const [name, at] of [["early", 1000], ["later", 3000]]) {
        await page.waitForTimeout(Math.max(0, at - (Date.now() - started)));
        const deadline = Date.now() + ENDS_WITHIN_MS;
        let closest = [Infinity, 0];
        while (closest[0] > 0 && Date.now() < deadline) {
          const shot = await canvasColours(page);
          closest = [Infinity, 0];
          pictures.forEach(({ palette, pixels }, i) => {
            let differ = 0;
            for (let p = 0; p < pixels.length && differ < closest[0]; p++) if (palette[pixels[p]] !== shot[p]) differ++;
            if (differ < closest[0]) closest = [differ, 120 * (i + 1)];
          });
        }
        console.log(`  ${name}: the canvas equals the picture after ${closest[1]} steps but for ${closest[0]} pixels`);
        if (closest[0] !== 0) throw new Error(`${name}: the closest cycle, after ${closest[1]} steps, differs in ${closest[0]} pixels`);
      }
      await page.close();
    } finally {
      rmSync(folder, { recursive: true });
    }
  },

  async "a key ends the demo and the page says so"(browser, url) {
    const page = await openDemo(browser, url);
    await page.keyboard.press("q");
    await untilEnded(page);
    const text = await page.textContent("#status");
    if (!/ended/.test(text)) throw new Error(`status ${text}`);
    const stillThere = mostCommon(await canvasColours(page));
    if (stillThere === "0,0,0") throw new Error("the last picture is gone");
    await page.close();
  },

  async "Stop ends the demo"(browser, url) {
    const page = await openDemo(browser, url);
    await page.click("#stop");
    await untilEnded(page);
    await page.close();
  },

  async "when it has ended, Full screen is off and Run again runs it again"(browser, url) {
    const page = await openDemo(browser, url);
    if (!(await page.isHidden("#again"))) throw new Error("Run again is offered while the demo runs");
    await page.keyboard.press("q");
    await untilEnded(page);
    if (!(await page.isDisabled("#full"))) throw new Error("Full screen is still offered");
    await page.click("#again");
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Running"), null, { timeout: 10000 });
    if (await ended(page)) throw new Error("the page still says the demo ended");
    if (await page.isDisabled("#full")) throw new Error("Full screen is not offered again");
    await page.close();
  },

  async "opened from disk, the page says what to run"(browser) {
    const page = await browser.newPage();
    await page.goto(`file://${join(webDir, "index.html")}`);
    const text = await page.textContent("#status");
    if (!/web server/.test(text) || !/scripts\/web/.test(text)) throw new Error(`status ${text}`);
    await page.waitForTimeout(1000);  // and nothing later puts "Loading" back
    const later = await page.textContent("#status");
    if (later !== text) throw new Error(`status became ${later}`);
    await page.close();
  },

  async "opened from disk, Stop and Full screen are off"(browser) {
    const page = await browser.newPage();
    await page.goto(`file://${join(webDir, "index.html")}`);
    for (const button of ["#stop", "#full"]) {
      if (!(await page.isDisabled(button))) throw new Error(`${button} is offered with no demo to act on`);
    }
    await page.close();
  },

  async "the canvas fits the window in the screen's shape, by whole pixels where it can"(browser, url) {
    const fromDisk = `file://${join(webDir, "index.html")}`;
    // [viewport width, height, page, the canvas's expected width (null: whatever fits)]
    for (const [width, height, address, expected] of [[240, 480, url, null], [300, 400, fromDisk, null],
                                                      [800, 600, url, 640]]) {
      const page = await browser.newPage({ viewport: { width, height } });
      await page.goto(address);
      if (address === url) {
        await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Running"));
      }
      const box = await page.locator("#screen").boundingBox();
      const scrolls = await page.evaluate(() => document.documentElement.scrollWidth);
      const where = `in ${width} x ${height} from ${address === url ? "the server" : "disk"}`;
      if (box.x < 0 || box.x + box.width > width + 0.5 || scrolls > width) {
        throw new Error(`${where}: the canvas spans ${box.x}..${box.x + box.width}, the page ${scrolls} px`);
      }
      if (Math.abs(box.width / box.height - 320 / 200) > 0.01) throw new Error(`${where}: the canvas is ${box.width} x ${box.height}`);
      if (expected !== null && box.width !== expected) throw new Error(`${where}: the canvas is ${box.width} wide, not ${expected}`);
      await page.close();
    }
  },

  async "the server gives the page's files and nothing else of the build"(browser, url) {
    for (const name of ["", "index.html", "page.js", "swirl.js", "swirl.wasm", "favicon.png"]) {
      const answer = await fetch(url + name);
      if (answer.status !== 200) throw new Error(`/${name} answered ${answer.status}`);
    }
    for (const name of ["CMakeCache.txt", "Makefile", "web/index.html", "..%2FCMakeCache.txt"]) {
      const answer = await fetch(url + name);
      if (answer.status !== 404) throw new Error(`/${name} answered ${answer.status}`);
    }
  },

  async "each key of the contract's that ends it ends it"(browser, url) {
    for (const key of inBrowser(CONTRACT.keys_that_end_it)) {
      const page = await openDemo(browser, url);
      await page.keyboard.press(key);
      try {
        await untilEnded(page);
      } catch {
        throw new Error(`${key} did not end the demo`);
      }
      await page.close();
    }
  },

  async "the contract's keys that do not end it (Shift, Alt+a, F10, ...) do not"(browser, url) {
    const page = await openDemo(browser, url);
    for (const key of inBrowser(CONTRACT.keys_that_do_not_end_it)) {
      await page.keyboard.press(key);
      await page.waitForTimeout(300);
      if (await ended(page)) throw new Error(`${key} ended the demo`);
    }
    await page.keyboard.press("Escape");
    await untilEnded(page);
    await page.close();
  },
  // The rows that must not end it share one page, and Escape must still end it after them;
  // each row that ends it gets a page of its own, all opened at once.
  async "the key chord table"(browser, url) {
    const wrong = [];
    let page = await openDemo(browser, url);
    for (const [what, downs, ends] of KEY_CHORDS) {
      if (ends) continue;
      await sendChord(page, downs);
      await page.waitForTimeout(150);
      if (await ended(page)) {
        wrong.push(`${what} ended the demo`);
        await page.close();
        page = await openDemo(browser, url);
      }
    }
    if (!(await ended(page))) {
      await page.keyboard.press("Escape");
      await untilEnded(page);
    }
    await page.close();
    const ending = KEY_CHORDS.filter(([, , ends]) => ends);
    const pages = await Promise.all(ending.map(() => openDemo(browser, url)));
    for (const [i, [what, downs]] of ending.entries()) {
      await sendChord(pages[i], downs);
      try {
        await untilEnded(pages[i]);
      } catch {
        wrong.push(`${what} did not end the demo`);
      }
      await pages[i].close();
    }
    if (wrong.length) throw new Error(wrong.join("; "));
  },

};

// Floors for the benchmarks: "--no-drawing" puts nothing into the canvas, "--one-pixel" one
// pixel at each refresh; the demo runs as ever.
async function measure(browser, url, duration, floor) {
  const page = await openDemo(browser, url);
  await page.evaluate((floor) => {
    const refresh = Module._swirl_refresh;
    if (floor === "--no-drawing") Module._swirl_refresh = () => { refresh(); return 0; };
    if (floor === "--one-pixel") {
      Module._swirl_refresh = () => {
        refresh();
        new Int16Array(Module.HEAPU8.buffer, Module._swirl_damage(), 4).set([0, 0, 1, 1]);
        return 1;
      };
    }
  }, floor);
  const session = await page.context().newCDPSession(page);
  await session.send("Performance.enable");
  const sample = async () => {
    const metrics = Object.fromEntries((await session.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
    const [cycles, paused] = await page.evaluate(() => [Module._swirl_cycles(), Module._swirl_paused_ms()]);
    return { time: performance.now(), busy: metrics.TaskDuration, cycles, paused };
  };
  const start = await sample();
  await page.waitForTimeout(duration * 1000);
  const end = await sample();
  const wall = (end.time - start.time) / 1000;
  const cycles = end.cycles - start.cycles;
  const sleep = (end.paused - start.paused) / cycles;
  const compute = (wall * 1000 - (end.paused - start.paused)) / cycles;
  console.log(JSON.stringify({
    cycles_per_s: cycles / wall,
    sleep_5ms_really_ms: sleep,
    cycle_compute_ms: compute,
    limit_cycles_per_s: 1000 / (5 + compute),
    page_main_thread_cpu_pct: (100 * (end.busy - start.busy)) / wall,
  }));
  await page.close();
}

const server = await serve(webDir);
const url = server.url;
const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim(),
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
let passed = 0, failed = 0;
try {
  if (flag === "--measure") {
    await measure(browser, url, Number(seconds || 10), process.argv[6]);
  } else {
    for (const [name, run] of Object.entries(cases)) {
      try {
        await run(browser, url);
        passed++;
        console.log(`ok ${name}`);
      } catch (error) {
        failed++;
        console.log(`FAILED ${name}: ${error.message}`);
      }
    }
    console.log(`${passed} passed, ${failed} failed`);
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failed === 0 ? 0 : 1);
