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

// Collects the game's log and output lines of a page.
export function watch(page) {
  const lines = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push("page error: " + error.message));
  return {
    lines,
    // Resolves when a line matching `pattern` has been logged.
    waitFor: async (pattern, timeout = 30000) => {
      const start = Date.now();
      while (!lines.some((l) => pattern.test(l))) {
        if (Date.now() - start > timeout) throw new Error(`no line like ${pattern} in:\n${lines.join("\n")}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    },
  };
}

// The canvas's pixels as the page shows them: { width, height, at(x, y) -> [r, g, b] } with x and y
// as fractions of the picture.
export async function canvasPixels(page) {
  const box = await page.locator("#canvas").boundingBox();
  const png = await page.screenshot({ clip: box });
  const picture = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    return { width: c.width, height: c.height, data: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
  }, png.toString("base64"));
  return {
    ...picture,
    at: (fx, fy) => {
      const x = Math.min(picture.width - 1, Math.floor(fx * picture.width));
      const y = Math.min(picture.height - 1, Math.floor(fy * picture.height));
      const i = (y * picture.width + x) * 4;
      return picture.data.slice(i, i + 3);
    },
  };
}

// The page point at fractions of the canvas, for clicks and touches.
export async function canvasPoint(page, fx, fy) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + fx * box.width, y: box.y + fy * box.height };
}
