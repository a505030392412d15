// The chat's edit box through the page's real text field, typed as a phone's input method does:
// a finger on the box focuses the field, pinyin composes (and is not text yet), the IME commits
// Chinese, Enter sends the post, and nothing of the pinyin is left in it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { serve } from "./support/server.mjs";
import { launch, waitFor } from "./support/browser.mjs";
import { scene, locate, tapIfShown, until, openWithSave } from "./support/game.mjs";

test("Chinese typed through the IME reaches the chat", async () => {
  const server = await serve(process.env.CLUBROOM_PAGE);
  const chromium = await launch();
  try {
    const game = await openWithSave(chromium.browser, server.url, "set TUTORIAL_END bool true\nset chara_1_story_count_1 int 1\n");
    await new Promise((r) => setTimeout(r, 1500));
    await tapIfShown(game, "btnNo");  // the day's coins
    await new Promise((r) => setTimeout(r, 500));
    assert.ok(await tapIfShown(game, "menus/#4"), "the menu's chat button is shown");
    await until("the chat list", async () => (await scene(game)) === "TalkListScene");
    await new Promise((r) => setTimeout(r, 800));
    assert.ok(await tapIfShown(game, "talkRow1/btnRow"), "the first thread's row is shown");
    await until("the thread", async () => (await scene(game)) === "TalkScene");
    await new Promise((r) => setTimeout(r, 800));
    assert.ok(await tapIfShown(game, "editBox"), "the edit box is shown");
    await waitFor(game, () => document.activeElement === document.getElementById("field"));

    const cdp = await game.page.createCDPSession();
    await cdp.send("Input.imeSetComposition", { text: "ni", selectionStart: 2, selectionEnd: 2 });
    await cdp.send("Input.imeSetComposition", { text: "nihao", selectionStart: 5, selectionEnd: 5 });
    await new Promise((r) => setTimeout(r, 300));
    const composing = await locate(game, "editBox");
    assert.doesNotMatch(composing[2], /nihao/, "a composition is not text yet");
    await cdp.send("Input.insertText", { text: "你好，社团！" });
    await new Promise((r) => setTimeout(r, 300));
    await game.page.keyboard.press("Enter");
    await until("the post", async () => {
      const post = await locate(game, "post1/labelContents");
      return post && post[2] === "你好，社团！";
    });
    assert.equal(await game.page.evaluate(() => document.getElementById("field").value), "", "the field is emptied");
  } finally {
    await chromium.browser.close();
    chromium.removeProfile();
    await server.close();
  }
});
