// The same three screens (menu, club room, first job) drawn by the page's WebGL renderer and by
// the native driver's software renderer, compared pixel by pixel. The page's pictures are WebP
// at quality 90 and the two renderers filter scaled pictures differently, so a small difference
// is allowed: on average at most MeanLimit per channel, and at most FarLimit of the pixels more
// than 48 apart in some channel.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./support/server.mjs";
import { launch, openGame } from "./support/browser.mjs";
import { ready, runDriverScript } from "./support/game.mjs";

const MeanLimit = 3.0, FarLimit = 0.02;
const here = dirname(fileURLToPath(import.meta.url));
const screens = ["menu", "room", "job"];

test("the page draws the screens as the native driver does", async () => {
  const work = join(process.env.CLUBROOM_WORK || "/tmp", "screens-native");
  rmSync(work, { recursive: true, force: true });
  mkdirSync(work, { recursive: true });
  execFileSync(process.env.CLUBROOM_NATIVE_E2E, ["--headless", "--data-dir", ".", "--now", "1700000000", "--script",
                                                  join(here, "screens.script")], { cwd: work, stdio: "ignore" });
  const server = await serve(process.env.CLUBROOM_PAGE);
  const chromium = await launch();
  try {
    const game = await openGame(chromium.browser, server.url + "?driver");
    await ready(game);
    const result = await runDriverScript(game, here, "screens.script");
    assert.equal(result.code, 0, result.output);
    for (const name of screens) {
      const native = readFileSync(join(work, name + ".png")).toString("base64");
      const diff = await game.page.evaluate(async (name, native) => {
        async function pixels(bytes) {
          const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
          const c = new OffscreenCanvas(bitmap.width, bitmap.height), ctx = c.getContext("2d");
          ctx.drawImage(bitmap, 0, 0);
          return ctx.getImageData(0, 0, bitmap.width, bitmap.height);
        }
        const a = await pixels(Module.FS.readFile("/scripts/" + name + ".png"));
        const b = await pixels(Uint8Array.from(atob(native), (ch) => ch.charCodeAt(0)));
        if (a.width !== b.width || a.height !== b.height) return { size: [a.width, a.height, b.width, b.height] };
        let sum = 0, far = 0;
        for (let i = 0; i < a.data.length; i += 4) {
          let worst = 0;
          for (let k = 0; k < 3; k++) {
            const d = Math.abs(a.data[i + k] - b.data[i + k]);
            sum += d;
            worst = Math.max(worst, d);
          }
          if (worst > 48) far++;
        }
        const count = a.data.length / 4;
        return { mean: sum / (count * 3), far: far / count };
      }, name, native);
      assert.equal(diff.size, undefined, `${name}: sizes differ ${diff.size}`);
      console.log(`${name}: mean difference ${diff.mean.toFixed(2)}, ${(diff.far * 100).toFixed(2)}% of pixels far apart`);
      assert.ok(diff.mean <= MeanLimit, `${name}: mean difference ${diff.mean}`);
      assert.ok(diff.far <= FarLimit, `${name}: ${diff.far * 100}% of the pixels far apart`);
    }
  } finally {
    await chromium.browser.close();
    chromium.removeProfile();
    await server.close();
  }
});
