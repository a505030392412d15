// The browser's back is the game's back key: the day's coin dialog on the menu closes with it,
// and the page stays; a back the game does not take leaves the page as a phone's back would.
import { test } from "node:test";
import assert from "node:assert/strict";
import { serve } from "./support/server.mjs";
import { launch, openGame, waitFor } from "./support/browser.mjs";
import { ready, scene, locate } from "./support/game.mjs";

test("the browser's back closes the menu's dialog", async () => {
  const server = await serve(process.env.CLUBROOM_PAGE);
  const chromium = await launch();
  try {
    // A returning player's save, made by the driver in this profile.
    const setup = await openGame(chromium.browser, server.url + "?driver");
    await ready(setup);
    const made = await setup.page.evaluate(() => {
      Module.FS.writeFile("/returning.script", "set TUTORIAL_END bool true\nset app_money int 100\n");
      return Module.page.runScript("/returning.script", { now: 1700000000, seed: 1 });
    });
    assert.equal(made.code, 0, made.output);
    await waitFor(setup, () => Module.page.save.pending === 0);
    await setup.page.close();

    const game = await openGame(chromium.browser, server.url);
    await ready(game);
    await waitFor(game, () => Module.page.timings.menuMs !== null, null, 60000);
    const deadline = Date.now() + 10000;
    while (!(await locate(game, "titles"))) {
      assert.ok(Date.now() < deadline, "the day's coin dialog did not come");
      await new Promise((r) => setTimeout(r, 100));
    }
    await new Promise((r) => setTimeout(r, 800));  // the dialog keeps the key while it appears
    await game.page.goBack();
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await locate(game, "titles"), null, "the dialog closed");
    assert.equal(await scene(game), "MenuScene");
    assert.ok(game.page.url().startsWith(server.url), "the page stays");
  } finally {
    await chromium.browser.close();
    chromium.removeProfile();
    await server.close();
  }
});
