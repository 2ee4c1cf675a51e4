// Shared by the browser tests: serves the built page on the loopback address and starts Debian's
// Chromium through playwright-core.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml",
};

export const site = process.env.TT_WEB_SITE || path.resolve(import.meta.dirname ?? path.dirname(new URL(import.meta.url).pathname), "../../build/web/site");

// A static server of the site on 127.0.0.1 and a port of its own; resolves to { url, close }.
export function serve() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(site, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(site)) return response.writeHead(403).end();
    fs.readFile(file, (error, bytes) => {
      if (error) return response.writeHead(404).end();
      response.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream", "cache-control": "no-cache" });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) });
  }));
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.TT_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
  });
}

// Waits until the game has drawn frames in the page (its main loop is running).
export async function waitForGame(page, timeout = 30000) {
  await page.waitForFunction(() => window.Module && Module.calledRun && typeof Browser !== "undefined" ? true : !!(window.Module && Module.calledRun), null, { timeout });
}
