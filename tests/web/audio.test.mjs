// Web Audio in the page: silent until the player's first touch, then the game's music plays;
// hidden, the page is suspended, and shown again it plays on.
import { test } from "node:test";
import assert from "node:assert/strict";
import { serve } from "./support/server.mjs";
import { launch, openGame, waitFor } from "./support/browser.mjs";
import { ready } from "./support/game.mjs";

test("sound starts with the first touch and stops while the page is hidden", async () => {
  const server = await serve(process.env.CLUBROOM_PAGE);
  const chromium = await launch();
  try {
    const game = await openGame(chromium.browser, server.url);
    await ready(game);
    await waitFor(game, () => Module.page.timings.scenes.some((s) => s[0] === "StoryScene"), null, 30000);
    await new Promise((r) => setTimeout(r, 1000));
    // (Headless Chromium lets a context run without a gesture; a phone's browser does not, so the
    // game itself waits for the touch.)
    const before = await game.page.evaluate(() => ({ unlocked: Module.page.audio.unlocked, music: !!Module.page.audio.music }));
    assert.deepEqual(before, { unlocked: false, music: false }, "no sound before a touch");
    await game.page.touchscreen.tap(180, 600);
    await waitFor(game, () => Module.page.audio.unlocked && Module.page.audio.ctx.state === "running");
    await waitFor(game, () => Module.page.audio.music && Module.page.audio.music.source, null, 20000);

    // Another tab in front hides this one.
    const other = await chromium.browser.newPage();
    await other.bringToFront();
    await waitFor(game, () => document.hidden && Module.page.audio.ctx.state === "suspended");
    await game.page.bringToFront();
    await waitFor(game, () => !document.hidden && Module.page.audio.ctx.state === "running");
  } finally {
    await chromium.browser.close();
    chromium.removeProfile();
    await server.close();
  }
});
