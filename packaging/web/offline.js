// Offline play: registers sw.js, which keeps the game's files in the
// browser after the first visit. It waits until the game has started, so
// that storing the files takes nothing from the first visit's downloads
// (and a page that cannot run the game stores nothing). Opened from a
// file, or in a browser without service workers, or when the registration
// fails, the game plays from the network as before.
"use strict";
(function () {
  if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
  function register() {
    navigator.serviceWorker.register("sw.js").catch(function (error) {
      console.warn("The game's files cannot be kept for offline play: " + error);
    });
  }
  function started() { return /^(running|closed)$/.test(document.body.dataset.state); }
  if (started()) {
    register();
    return;
  }
  new MutationObserver(function (changes, observer) {
    if (!started()) return;
    observer.disconnect();
    register();
  }).observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
})();
