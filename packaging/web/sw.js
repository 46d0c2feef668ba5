// Keeps the game's files in the browser, so that after one visit the game
// starts and plays with the network gone. The files of one build belong
// together (vantrel.js holds the offsets into vantrel.data and the
// imports of vantrel.wasm), so they are stored and served as one set: one
// cache per build, named from the files' content, filled whole or not at
// all, and the only one this worker reads.
"use strict";

// Filled in by scripts/build-web.sh (stamp-service-worker.py): the build's
// name, made from its files' content, and each file with its SHA-256 as a
// subresource integrity. Kept on one line.
var BUILD = { "version": "unbuilt", "files": {} };

// Cache names carry the folder, so that two copies of the game in two
// folders of one site never delete each other's files.
var prefix = "vantrel " + self.registration.scope + " ";
var cacheName = prefix + BUILD.version;

// The files are fetched past the browser's own cache only after asking the
// server ("no-cache": an unchanged file costs a short answer, never an
// older build's copy), each checked against its integrity: a file of
// another build makes the install fail. addAll stores all of them or
// nothing; a failed install (the server gone, the storage quota reached)
// leaves no cache of this build behind, and the page keeps playing from
// the network.
self.addEventListener("install", function (event) {
  var requests = Object.keys(BUILD.files).map(function (file) {
    return new Request(file, { cache: "no-cache", integrity: BUILD.files[file] });
  });
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(requests);
  }).catch(function (error) {
    return caches.delete(cacheName).then(function () { throw error; });
  }));
});

// A new build takes over once no page of the older one is open (a page
// runs on the files it started with), and then removes the caches of the
// builds before it. The browser lists caches in the order they were made,
// and each build makes its own as it installs, after every build before
// it: those listed before this build's are older (with its own missing,
// none is known to be). One listed after it is a newer build's, deployed
// close behind this one and perhaps being filled right now; it takes over
// in turn and needs its files then.
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    var older = names.slice(0, Math.max(0, names.indexOf(cacheName)));
    return Promise.all(older.filter(function (name) {
      return name.indexOf(prefix) === 0;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// Cache first, the network for anything not stored. The folder's own
// address is the page.
self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  var key = request;
  if (request.mode === "navigate" && url.origin + url.pathname === self.registration.scope)
    key = new Request("index.html");
  event.respondWith(caches.match(key, { cacheName: cacheName, ignoreSearch: request.mode === "navigate" })
    .then(function (stored) { return stored || fetch(request); }));
});
