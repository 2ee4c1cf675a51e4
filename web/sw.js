// Keeps the game's files so the page plays with no network after the first visit. The build puts the
// files' digest into the cache's name: a new build fills a new cache and drops the old one.
"use strict";
const CACHE = "toothtown-@VERSION@";
const FILES = ["./", "index.html", "toothtown.js", "toothtown.wasm", "toothtown.data", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("toothtown-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The game's own files from the cache (whatever the query, e.g. ?autoplay); anything else from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
