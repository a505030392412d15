// The browser's back is the game's back key: the day's coin dialog on the menu closes with it,
// and the page stays; a back the game does not take leaves the page as a phone's back would.
import { test } from "node:test";
import assert from "node:assert/strict";
import { serve } from "./support/server.mjs";
import { launch } from "./support/browser.mjs";
import { scene, locate, until, openWithSave } from "./support/game.mjs";

test("the browser's back closes the menu's dialog", async () => {
  const server = await serve(process.env.CLUBROOM_PAGE);
  const chromium = await launch();
  try {
    // A returning player's save, made by the driver in this profile.
    const game = await openWithSave(chromium.browser, server.url, "set TUTORIAL_END bool true\nset app_money int 100\n");
    await until("the day's coin dialog", async () => (await locate(game, "titles")) !== null, 10000);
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
