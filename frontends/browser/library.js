// What the page's C++ asks of the browser (frontends/browser/page.cpp and
// web_platform.cpp). The page's own start-up and events are in page.js.
mergeInto(LibraryManager.library, {
  qeb_js_upload: function (rgba, width, height, x, y, w, h) {
    var page = Module['qebPage'];
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    page.context.putImageData(new ImageData(pixels, width, height), 0, 0, x, y, w, h);
    page.presented();
  },
  qeb_js_wake: function (ms) { Module['qebPage'].wake(ms); },
  qeb_js_title: function (text) { document.title = UTF8ToString(text); },
  qeb_js_cursor: function (hand) { Module['qebPage'].canvas.style.cursor = hand ? 'pointer' : 'default'; },
  qeb_js_shows: function (titlePage, nameEntry, paused) { Module['qebPage'].shows(!!titlePage, !!nameEntry, !!paused); },
  qeb_js_message: function (text) { Module['qebPage'].message(UTF8ToString(text)); },
  qeb_js_open: function (target) {
    // A URL already: the platform gave the web address its scheme.
    var address = UTF8ToString(target);
    Module['qebPage'].opened.push(address);
    window.open(address, '_blank', 'noopener');
  },
  qeb_js_audio_open: function () { return Module['qebPage'].audio.open() ? 1 : 0; },
  qeb_js_audio_play: function (samples, count, rate) {
    // The samples stay where they are while the device is open, so where
    // they start and how many they are name the stretch.
    return Module['qebPage'].audio.play(samples + ':' + count + ':' + rate,
                                        HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate) ? 1 : 0;
  },
  qeb_js_audio_stop: function () { Module['qebPage'].audio.stop(); },
  qeb_js_closed: function () { Module['qebPage'].closed(); },
  qeb_js_watching: function (on) { Module['qebPage'].watching(!!on); },
  qeb_js_store: function (name, bytes, size) {
    var kept = UTF8ToString(name), copy = HEAPU8.slice(bytes, bytes + size);
    Module['qebPage'].store.put(kept, copy);
    Module['qebPage'].kept(kept, copy);
  },
  qeb_js_store_delete: function (name) { Module['qebPage'].store.remove(UTF8ToString(name)); },
});
