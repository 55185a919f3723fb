// The game's offline copy (made into sw.js by the build): the page, its
// script and module, the manifest and the icons, kept in a cache named
// after the build's version, a hash of those files. A new build is a new
// sw.js, which the browser finds at the next visit: it fills a cache of its
// own, takes over, and drops the caches of the builds before it. The best
// players are not here but in IndexedDB, which no build touches.
'use strict';
var kPrefix = 'qeb-tolvan-';
var kCache = kPrefix + '@QEB_WEB_VERSION@';
var kFiles = [@QEB_WEB_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) {
    // Past the browser's own cache, so that the files are this build's.
    return cache.addAll(['./'].concat(kFiles).map(function (name) { return new Request(name, { cache: 'reload' }); }));
  }).then(function () {
    // The page loads everything at its start, so a running page does not
    // mind a new worker: the next load is the new build.
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(kPrefix) === 0 && name !== kCache;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page under any query (an installed game starts with one of its own).
  var scope = new URL(self.registration.scope);
  var isPage = request.mode === 'navigate' && (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(isPage ? './' : request, { ignoreSearch: isPage }).then(function (kept) {
      return kept || fetch(request);
    });
  }));
});
