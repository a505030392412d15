// The game in the page, as the tests drive it: its scene, where a node is, a real finger on it,
// and driver scripts run inside the page.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { openGame, waitFor } from "./browser.mjs";

export async function ready(game) {
  await waitFor(game, () => window.Module && Module.calledRun && Module.page && Module.page.field);
}

export async function scene(game) {
  return game.page.evaluate(() => { Module._clubroom_scene(); return Module.page.answer; });
}

// [x, y, text] of the node at the driver path in CSS pixels, or null when it is not shown.
export async function locate(game, path) {
  const answer = await game.page.evaluate((p) => {
    const n = Module.lengthBytesUTF8(p) + 1, ptr = Module._malloc(n);
    Module.stringToUTF8(p, ptr, n);
    Module._clubroom_locate(ptr);
    Module._free(ptr);
    return Module.page.answer;
  }, path);
  if (!answer) return null;
  const [x, y, ...text] = answer.split(" ");
  return [Number(x), Number(y), text.join(" ")];
}

// A finger on the node, when it is shown; true when it was.
export async function tapIfShown(game, path) {
  const at = await locate(game, path);
  if (!at) return false;
  await game.page.touchscreen.tap(at[0], at[1]);
  return true;
}

// Runs a driver script of tests/e2e in the page (its fragments beside it), from a fresh launch.
export async function runDriverScript(game, e2eFolder, name, { now = 1700000000, seed = 1 } = {}) {
  const files = {};
  for (const f of readdirSync(e2eFolder))
    if (f.endsWith(".script") || f.endsWith(".inc")) files[f] = readFileSync(join(e2eFolder, f), "utf8");
  await game.page.evaluate(() => Module.page.pictures.decodeAll());
  return game.page.evaluate((files, name, now, seed) => {
    try { Module.FS.mkdir("/scripts"); } catch (e) { /* there already */ }
    for (const [f, text] of Object.entries(files)) Module.FS.writeFile("/scripts/" + f, text);
    Module.FS.chdir("/scripts");
    return Module.page.runScript("/scripts/" + name, { now, seed });
  }, files, name, now, seed);
}

// Waits for a condition checked from the test's side (`check` is async), failing with `what`.
export async function until(what, check, ms = 15000) {
  const deadline = Date.now() + ms;
  for (;;) {
    if (await check()) return;
    if (Date.now() >= deadline) throw new Error(`${what} did not come`);
    await new Promise((r) => setTimeout(r, 150));
  }
}

// The game opened on the menu from a save the driver made with the script `lines` in this
// browser's profile: the driver's page runs them, its save is copied, and a fresh page starts
// from that save as a returning player's game would.
export async function openWithSave(browser, url, lines) {
  const setup = await openGame(browser, url + "?driver");
  await ready(setup);
  const made = await setup.page.evaluate((lines) => {
    Module.FS.writeFile("/setup.script", lines);
    return Module.page.runScript("/setup.script", { now: 1700000000, seed: 1 });
  }, lines);
  if (made.code !== 0) throw new Error(`the save's script failed:\n${made.output}`);
  await waitFor(setup, () => Module.page.save.pending === 0);
  await setup.page.close();
  const game = await openGame(browser, url);
  await ready(game);
  await waitFor(game, () => Module.page.timings.menuMs !== null, null, 60000);
  return game;
}
