// A first run by touch in a phone-shaped page (360 x 640, touch events): the splash, the
// loading screen and the prologue, tapped through with a finger, to the tutorial's first step.
import { test } from "node:test";
import assert from "node:assert/strict";
import { serve } from "./support/server.mjs";
import { launch, openGame, waitFor } from "./support/browser.mjs";
import { ready, scene, locate, tapIfShown } from "./support/game.mjs";

test("a first run by touch reaches the tutorial's first step", async () => {
  const server = await serve(process.env.CLUBROOM_PAGE);
  const chromium = await launch();
  try {
    const game = await openGame(chromium.browser, server.url);
    await ready(game);
    await waitFor(game, () => Module.page.timings.firstFrameMs !== null);
    assert.equal(await scene(game), "splash");
    await waitFor(game, () => Module.page.timings.scenes.some((s) => s[0] === "StoryScene"), null, 30000);
    // The player taps whatever moves the prologue on: an answer when answers are shown, else the text.
    const deadline = Date.now() + 240000;
    let taps = 0;
    while ((await scene(game)) !== "MenuScene") {
      assert.ok(Date.now() < deadline, `the prologue did not end after ${taps} taps`);
      if ((await tapIfShown(game, "frameChoice/#1")) || (await tapIfShown(game, "btnAllScreen")) ||
          (await tapIfShown(game, "btnScreen")))
        taps++;
      await new Promise((r) => setTimeout(r, 120));
    }
    // The tutorial's first step: its text box and the arrow at 便利店.
    await new Promise((r) => setTimeout(r, 800));
    const text = await locate(game, "labelText");
    assert.ok(text, "the tutorial's text is shown");
    assert.match(text[2], /点一下「便利店」/);
    assert.ok(await locate(game, "arrowMenuConbini"), "the arrow points at 便利店");
    assert.ok(taps > 5, `the prologue took ${taps} taps`);
  } finally {
    await chromium.browser.close();
    chromium.removeProfile();
    await server.close();
  }
});
