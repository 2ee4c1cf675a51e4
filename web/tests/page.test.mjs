// The browser version in Debian's Chromium: the page draws the game, takes the mouse and touches, plays
// the same game as the native build, keeps progress and works offline.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { serve, launch, watch, canvasPixels, canvasPoint, site } from "./harness.mjs";

// Where the main menu's green play button is, as fractions of the picture.
const PlayButton = { x: 0.58, y: 0.46 };
// A point of its green ring (its middle is the white arrow).
const PlayRing = { x: 0.44, y: 0.46 };

let server, browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, "toothtown.wasm")), `no web build in ${site}: run ./dev web`);
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openGame(context, query = "") {
  const page = await context.newPage();
  const log = watch(page);
  await page.goto(server.url + query);
  return { page, log };
}

// The median script time of the game's next frames (a figure for the report, not a check).
async function frameScriptTime(page, frames = 120) {
  return page.evaluate((count) => new Promise((resolve) => {
    const times = [];
    let began = 0;
    const previous = Module.postMainLoop;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => {
      times.push(performance.now() - began);
      if (times.length === count) {
        Module.preMainLoop = undefined;
        Module.postMainLoop = previous;
        times.sort((a, b) => a - b);
        resolve(times[Math.floor(count / 2)]);
      }
    };
  }), frames);
}

function isGreen([r, g, b]) {
  return g > r + 40 && g > b + 40;
}

async function expectMainMenuDrawn(page, log) {
  await log.waitFor(/Scene loaded: MainScene/);
  await page.waitForTimeout(500); // the menu's buttons scale in
  const pixels = await canvasPixels(page);
  assert.ok(isGreen(pixels.at(PlayRing.x, PlayRing.y)), `play button not drawn: ${pixels.at(PlayRing.x, PlayRing.y)}`);
  const colours = new Set();
  for (let y = 0.05; y < 1; y += 0.05) for (let x = 0.05; x < 1; x += 0.05) colours.add(pixels.at(x, y).join());
  assert.ok(colours.size > 30, `the menu is a picture, not a fill: ${colours.size} colours`);
}

test("the page draws the main menu and the mouse takes it through the selection to a treatment", async () => {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  const { page, log } = await openGame(context);
  await expectMainMenuDrawn(page, log);
  const firstFrame = await page.evaluate(() => Module.firstFrameAt);
  console.log(`first frame drawn ${Math.round(firstFrame)} ms after the page started loading`);
  console.log(`main menu frame: ${(await frameScriptTime(page)).toFixed(2)} ms of script time (median of 120)`);
  const play = await canvasPoint(page, PlayButton.x, PlayButton.y);
  await page.mouse.click(play.x, play.y);
  await log.waitFor(/Scene loaded: CharacterSelect/);
  // On to a treatment: the patient's card, then the open-mouth button; its frames are the figure.
  await page.waitForTimeout(1500);
  const card = await canvasPoint(page, 0.5, 0.68);
  await page.mouse.click(card.x, card.y);
  await log.waitFor(/Scene loaded: Level/);
  await page.waitForTimeout(2500);
  const openMouth = await canvasPoint(page, 0.5, 0.76);
  await page.mouse.click(openMouth.x, openMouth.y);
  await page.waitForTimeout(2500);
  console.log(`treatment frame: ${(await frameScriptTime(page)).toFixed(2)} ms of script time (median of 120)`);
  assert.ok(!log.lines.some((l) => l.startsWith("page error")), log.lines.join("\n"));
  await context.close();
});

test("a touch on a phone-sized page reaches the selection", async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const { page, log } = await openGame(context);
  await expectMainMenuDrawn(page, log);
  const play = await canvasPoint(page, PlayButton.x, PlayButton.y);
  await page.touchscreen.tap(play.x, play.y);
  await log.waitFor(/Scene loaded: CharacterSelect/);
  await context.close();
});

test("progress survives a reload", async () => {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  const { page, log } = await openGame(context);
  await log.waitFor(/Scene loaded: MainScene/);
  const started = async () => {
    await page.waitForFunction(() => Module.ttSaved > 0);
    return page.evaluate(() => JSON.parse(FS.readFile("/data/toothtown/prefs.json", { encoding: "utf8" })).ints.appStartedNumber);
  };
  const first = await started();
  log.lines.length = 0;
  await page.reload();
  await log.waitFor(/Scene loaded: MainScene/);
  assert.equal(await started(), first + 1, "the second start counts on from the first one's store");
  await context.close();
});

test("the page works offline after the first visit", async () => {
  const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
  const { page, log } = await openGame(context);
  await log.waitFor(/Scene loaded: MainScene/);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    // The worker keeps the files once installed; it takes this page over at its activation.
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  await context.setOffline(true);
  log.lines.length = 0;
  await page.reload();
  await expectMainMenuDrawn(page, log);
  await context.close();
});

// The native build's own lines for the same seed, when it is built (CI builds it first).
function nativeRun(seed) {
  const binary = path.resolve(site, "../../release/toothtown");
  if (!fs.existsSync(binary)) return null;
  const data = fs.mkdtempSync("/tmp/toothtown-web-test-");
  const run = spawnSync(binary, ["--headless", "--autoplay", "--seed", String(seed), "--state-hash", "--quiet", "--data-dir", data]);
  fs.rmSync(data, { recursive: true, force: true });
  return run.stdout.toString().trim().split("\n");
}

// The page plays with its sound on, the native run without: the same turns either way, since what
// sounds is answered on the game's clock and never from the page's sound device.
test("a self-played run in the page gives the native build's lines and state hash", { timeout: 600000 }, async (t) => {
  const native = nativeRun(7);
  if (!native) return t.skip("no native build in build/release to compare with");
  // The native headless run draws at the reference size; so does this page.
  const context = await browser.newContext({ viewport: { width: 720, height: 1280 } });
  const { page, log } = await openGame(context, "?autoplay&seed=7");
  const started = Date.now();
  await log.waitFor(/^state-hash: /, 540000);
  console.log(`self-played run: ${((Date.now() - started) / 1000).toFixed(1)} s in the page`);
  assert.ok(!log.lines.some((l) => /SdlMixer: .*silent/.test(l)), "the page's run is to play with its sound on");
  const lines = await page.evaluate(() => Module.lines);
  // Two lines a patient: the treatment, and the mini-games it played.
  assert.equal(lines.filter((l) => l.startsWith("patient ")).length, 16, lines.join("\n"));
  assert.deepEqual(lines, native);
  await context.close();
});
