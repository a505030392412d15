// The save in the browser: the store (SQLite in WAL mode) in the page's IndexedDB-backed folder,
// copied after every committed write. It survives a reload of the page, a restart of the browser,
// and a browser killed once the copy of a write has finished; a write killed before its copy
// finished is the only thing lost, and the store still opens.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "./support/server.mjs";
import { launch, openGame, waitFor } from "./support/browser.mjs";
import { ready } from "./support/game.mjs";

let server, profile;
before(async () => {
  server = await serve(process.env.CLUBROOM_PAGE);
  profile = mkdtempSync(join(tmpdir(), "clubroom-save-"));
});
after(async () => {
  await server.close();
  rmSync(profile, { recursive: true, force: true });
});

// Runs driver lines in the page and waits until every copy of the save to IndexedDB has ended.
async function run(game, lines) {
  const result = await game.page.evaluate((text) => {
    try { Module.FS.mkdir("/scripts"); } catch (e) { /* there already */ }
    Module.FS.writeFile("/scripts/save.script", text);
    return Module.page.runScript("/scripts/save.script", { now: 1700000000, seed: 1 });
  }, lines.join("\n") + "\n");
  assert.equal(result.code, 0, result.output);
  await waitFor(game, () => Module.page.save.pending === 0);
  return result.output;
}

async function open(browser) {
  const game = await openGame(browser, server.url + "?driver");
  await ready(game);
  return game;
}

test("the save survives a reload, a restart and a killed browser", async () => {
  let chromium = await launch({ profile });
  let game = await open(chromium.browser);
  await run(game, ["set web_probe int 7", "set web_note string 你好，世界"]);

  await game.page.reload({ waitUntil: "load" });
  await ready(game);
  await run(game, ["expect-get web_probe 7", "expect-get web_note 你好，世界"]);

  await chromium.browser.close();
  chromium = await launch({ profile });
  game = await open(chromium.browser);
  await run(game, ["expect-get web_probe 7", "set web_probe int 8"]);

  // Killed as a phone kills a tab: no unload, no closing of anything.
  chromium.browser.process().kill("SIGKILL");
  await new Promise((r) => setTimeout(r, 500));
  chromium = await launch({ profile });
  game = await open(chromium.browser);
  await run(game, ["expect-get web_probe 8", "expect-get web_note 你好，世界"]);

  // A write killed before its copy could finish: it may be lost, the store is not.
  await game.page.evaluate(() => {
    Module.FS.writeFile("/scripts/late.script", "set web_probe int 9\n");
    Module.page.runScript("/scripts/late.script", { now: 1700000000, seed: 1 });
  });
  chromium.browser.process().kill("SIGKILL");
  await new Promise((r) => setTimeout(r, 500));
  chromium = await launch({ profile });
  game = await open(chromium.browser);
  const output = await run(game, ["get web_probe", "expect-get web_note 你好，世界"]);
  assert.match(output, /^web_probe=(8|9)$/m);
  await chromium.browser.close();
});
