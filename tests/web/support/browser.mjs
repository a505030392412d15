// Debian's Chromium, headless, driven through the DevTools protocol by puppeteer-core (which
// downloads no browser). Phone-shaped by default: 360 x 640 CSS pixels with touch.
import { createRequire } from "node:module";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const require = createRequire(new URL("../../../web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

export const Phone = { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

// A browser with a profile folder of its own (kept across launch() calls with the same folder,
// for the tests of what survives a restart).
export async function launch({ profile } = {}) {
  const userDataDir = profile || mkdtempSync(join(tmpdir(), "clubroom-chromium-"));
  const args = [
    "--headless=new", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=user-gesture-required", `--user-data-dir=${userDataDir}`,
  ];
  // Chromium will not start as root with its sandbox; our users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: "new", args, pipe: true,
    protocolTimeout: 600000,
  });
  return { browser, userDataDir, removeProfile: () => rmSync(userDataDir, { recursive: true, force: true }) };
}

// A page of the game at `url`, phone-shaped, with the browser's console kept for failures.
export async function openGame(browser, url, { viewport = Phone } = {}) {
  const page = await browser.newPage();
  const log = [];
  page.on("console", (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => log.push(`pageerror: ${e.message}`));
  await page.emulate({ viewport, userAgent: "Mozilla/5.0 (Linux; Android 13) Mobile clubroom-test" });
  await page.goto(url, { waitUntil: "load" });
  return { page, log };
}

// Waits for a condition in the page, failing with the page's console when it does not come.
export async function waitFor(game, fn, arg, timeout = 60000) {
  try {
    await game.page.waitForFunction(fn, { timeout, polling: 100 }, arg);
  } catch (e) {
    throw new Error(`${e.message}\n--- page console ---\n${game.log.slice(-40).join("\n")}`);
  }
}
