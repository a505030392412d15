// Figures of the page for docs/performance.md (not a test): sizes, bytes sent and times to the
// first frame and to the menu on localhost, and frame times in Chromium on the menu.
//   node tests/web/measure.mjs   (after cmake --build --preset web)
import { statSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./support/server.mjs";
import { launch, openGame, waitFor } from "./support/browser.mjs";
import { ready, runDriverScript } from "./support/game.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = process.env.CLUBROOM_PAGE || join(here, "../../build/web/page");
const size = (f) => statSync(join(pageDir, f)).size;
const server = await serve(pageDir);
const chromium = await launch();
try {
  // A returning player's save, so the menu follows the loading screen.
  const setup = await openGame(chromium.browser, server.url + "?driver");
  await ready(setup);
  const r = await runDriverScript(setup, here, "screens.script");
  if (r.code !== 0) throw new Error(r.output);
  await setup.page.close();
  server.resetCount();
  const game = await openGame(chromium.browser, server.url);
  await waitFor(game, () => Module.page && Module.page.timings.firstFrameMs !== null);
  const firstBytes = server.bytesSent();
  await waitFor(game, () => Module.page.timings.menuMs !== null, null, 60000);
  const menuBytes = server.bytesSent();
  await new Promise((res) => setTimeout(res, 4000));
  const t = await game.page.evaluate(() => {
    const f = Module.page.frameTimes.slice(-180).sort((a, b) => a - b);
    return { timings: Module.page.timings, median: f[f.length >> 1], p95: f[Math.floor(f.length * 0.95)] };
  });
  console.log(JSON.stringify({
    wasmBytes: size("clubroom.wasm"), jsBytes: size("clubroom.js"), bootPackBytes: size("boot.pack"),
    bytesToFirstFrame: firstBytes, bytesToMenu: menuBytes, firstFrameMs: Math.round(t.timings.firstFrameMs),
    menuMs: Math.round(t.timings.menuMs), menuFrameMedianMs: t.median, menuFrameP95Ms: t.p95,
  }, null, 1));
} finally {
  await chromium.browser.close();
  chromium.removeProfile();
  await server.close();
}
