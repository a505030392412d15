// The same driver scripts as the native end-to-end tests, run inside the page against the web
// build (WebGL, the page's files and save, `type` through the real text field).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve } from "./support/server.mjs";
import { launch, openGame } from "./support/browser.mjs";
import { ready, runDriverScript } from "./support/game.mjs";

const e2e = process.env.CLUBROOM_E2E;
let server, chromium;
before(async () => {
  server = await serve(process.env.CLUBROOM_PAGE);
  chromium = await launch();
});
after(async () => {
  await chromium.browser.close();
  chromium.removeProfile();
  await server.close();
});

for (const script of ["first_run.script", "room_date.script", "training_tutorial.script", "talk_thread.script"]) {
  test(`${script} passes in the page`, async () => {
    // A context of its own: a fresh save, as the native tests give each script a fresh folder.
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    const game = { page, log: [] };
    page.on("console", (m) => game.log.push(m.text()));
    await page.goto(server.url + "?driver", { waitUntil: "load" });
    await ready(game);
    const result = await runDriverScript(game, e2e, script);
    await context.close();
    assert.equal(result.code, 0, `${script} ended with ${result.code}:\n${result.output}\n--- page ---\n${game.log.slice(-30).join("\n")}`);
  });
}
