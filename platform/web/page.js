// The page around the game (appended to the module's script): the score
// file kept in IndexedDB, the clip decoded before the game starts, the
// canvas fitted to the window, the animation frames that drive the timers,
// and the page's keys, mouse, messages and sound.
(function () {
  'use strict';
  var kWidth = 224, kHeight = 259;
  var kScoreFile = '/qeb/qtolv_e.dat';
  var canvas = document.getElementById('screen');

  // ---- the score file's bytes in IndexedDB --------------------------------
  // Written through at every save, so a tab that is closed or killed loses
  // nothing that the game saved.
  var store = {
    db: null,
    pending: 0,
    writes: 0,
    open: function () {
      return new Promise(function (resolve) {
        var request;
        try { request = indexedDB.open('qeb-tolvan', 1); } catch (e) { resolve(null); return; }
        request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
        request.onsuccess = function () { store.db = request.result; resolve(store.db); };
        request.onerror = function () { resolve(null); };
      });
    },
    // Every kept file, as [name, bytes] pairs.
    load: function () {
      return new Promise(function (resolve) {
        if (!store.db) { resolve([]); return; }
        var files = store.db.transaction('files').objectStore('files');
        var keys = files.getAllKeys(), values = files.getAll();
        values.onsuccess = function () {
          resolve(keys.result.map(function (name, i) { return [String(name), new Uint8Array(values.result[i])]; }));
        };
        values.onerror = function () { resolve([]); };
      });
    },
    write: function (change) {
      if (!store.db) return Promise.resolve();
      store.pending++;
      return new Promise(function (resolve) {
        var tx = store.db.transaction('files', 'readwrite');
        change(tx.objectStore('files'));
        tx.oncomplete = tx.onerror = tx.onabort = function () { store.pending--; store.writes++; resolve(); };
      });
    },
    put: function (name, bytes) { return store.write(function (files) { files.put(bytes, name); }); },
    remove: function (name) { return store.write(function (files) { files.delete(name); }); },
  };

  // ---- one voice of WebAudio ------------------------------------------------
  // Browsers start audio only after the player's first key or click, so the
  // context is made (or resumed) then.
  var audio = {
    context: null,
    source: null,
    plays: 0,
    open: function () { return !!(window.AudioContext || window.webkitAudioContext); },
    unlock: function () {
      if (!audio.context) audio.context = new (window.AudioContext || window.webkitAudioContext)();
      if (audio.context.state === 'suspended') audio.context.resume();
    },
    play: function (samples, rate) {
      if (!audio.context) audio.unlock();
      var ctx = audio.context;
      audio.stop();
      var buffer = ctx.createBuffer(1, samples.length, rate);
      var data = buffer.getChannelData(0);
      for (var i = 0; i < samples.length; i++) data[i] = samples[i] / 32768;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      source.start();
      audio.source = source;
      audio.plays++;
      return true;
    },
    stop: function () {
      if (!audio.source) return;
      try { audio.source.stop(); } catch (e) { /* already ended */ }
      audio.source.disconnect();
      audio.source = null;
    },
  };

  // The browser decodes MPEG audio only asynchronously: the clip is decoded
  // before the game starts, and the media player finds it ready.
  function decodeClip() {
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline) return Promise.resolve();
    var ptr = _qeb_web_clip_data(), size = _qeb_web_clip_size();
    var bytes = HEAPU8.slice(ptr, ptr + size);
    var ctx = new Offline(1, 1, 22050);
    return new Promise(function (resolve) {
      ctx.decodeAudioData(bytes.slice().buffer, function (decoded) {
        var samples = decoded.getChannelData(0);
        if (decoded.numberOfChannels > 1) {
          var mixed = new Float32Array(samples.length);
          for (var c = 0; c < decoded.numberOfChannels; c++) {
            var ch = decoded.getChannelData(c);
            for (var i = 0; i < ch.length; i++) mixed[i] += ch[i] / decoded.numberOfChannels;
          }
          samples = mixed;
        }
        Module['qebClip'] = { bytes: bytes, samples: samples };
        resolve();
      }, function () { resolve(); });
    });
  }

  // ---- messages --------------------------------------------------------------
  // The game's message box as a page dialog. The game goes on under it (its
  // timers run, as under a message box of the desktop), but keys and clicks
  // go to the dialog until it is answered.
  var dialog = document.getElementById('message');
  var messages = [];
  function showNextMessage() {
    if (dialog.open || messages.length === 0) return;
    dialog.querySelector('p').textContent = messages.shift();
    dialog.showModal();
  }
  dialog.addEventListener('close', function () { showNextMessage(); canvas.focus(); });

  // ---- the canvas at the largest whole scale that fits ------------------------
  function fit() {
    var stage = document.getElementById('stage');
    var scale = Math.max(1, Math.floor(Math.min(stage.clientWidth / kWidth, stage.clientHeight / kHeight)));
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
    page.scale = scale;
  }

  var page = Module['qebPage'] = {
    canvas: canvas,
    context: canvas.getContext('2d'),
    store: store,
    audio: audio,
    opened: [],
    messages: [],
    scale: 1,
    firstFrameMs: 0,
    ready: false,
    ended: false,
    importing: false,
    presented: function () {
      if (page.ready) return;
      page.ready = true;
      page.firstFrameMs = performance.now();
      window.qebReady = true;
    },
    message: function (text) {
      page.messages.push(text);
      messages.push(text);
      showNextMessage();
    },
    closed: function () {
      page.ended = true;
      document.getElementById('ended').style.display = 'flex';
    },
  };

  function clientPoint(e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * kWidth / r.width), Math.floor((e.clientY - r.top) * kHeight / r.height)];
  }

  function listen() {
    window.addEventListener('resize', fit);
    fit();
    window.addEventListener('keydown', function (e) { key(e, 1); });
    window.addEventListener('keyup', function (e) { key(e, 0); });
    canvas.addEventListener('mousemove', function (e) { pointer(0, e); });
    canvas.addEventListener('mousedown', function (e) { audio.unlock(); pointer(1, e); });
    canvas.addEventListener('mouseup', function (e) { pointer(2, e); });
    canvas.addEventListener('mouseleave', function (e) { pointer(3, e); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // The window closes with the page, saving as the desktop game does on
    // its way out.
    window.addEventListener('pagehide', function () {
      if (!page.importing) _qeb_web_close();
    });
    // A page brought back from the browser's cache had its window closed.
    window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
    document.getElementById('export').addEventListener('click', exportScores);
    document.getElementById('import').addEventListener('change', importScores);
    document.getElementById('forget').addEventListener('click', function () {
      page.importing = true;
      store.remove('qtolv_e.dat').then(function () { location.reload(); });
    });
  }

  function key(e, down) {
    if (dialog.open || e.isComposing || page.ended) return;
    if (down) audio.unlock();
    var handled = Module.ccall('qeb_web_key', 'number', ['number', 'string', 'string', 'number'],
                               [down, e.code || '', e.key || '', e.ctrlKey || e.metaKey ? 1 : 0]);
    // The game's keys stay with the game (Space and the arrows would scroll
    // the page, F1 open help), but not the browser's own shortcuts.
    var browsers = e.ctrlKey || e.metaKey || e.altKey || e.code === 'F5' || e.code === 'F11' || e.code === 'F12';
    if (handled && !browsers) e.preventDefault();
  }

  function pointer(kind, e) {
    if (dialog.open || page.ended) return;
    var p = clientPoint(e);
    _qeb_web_pointer(kind, p[0], p[1], e.button || 0);
  }

  function exportScores() {
    var bytes;
    try { bytes = FS.readFile(kScoreFile); } catch (e) {
      page.message('No best players are stored yet.');
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'qtolv_e.dat';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }

  // An imported file replaces the stored one and the game starts anew on
  // it, so it goes through the game's own reader, damaged files and all.
  function importScores(e) {
    var file = e.target.files && e.target.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      page.importing = true;
      return store.put('qtolv_e.dat', new Uint8Array(buffer));
    }).then(function () { location.reload(); });
  }

  function frame() {
    _qeb_web_frame();
    requestAnimationFrame(frame);
  }

  Module['onRuntimeInitialized'] = function () {
    Promise.all([store.open().then(store.load), decodeClip()]).then(function (results) {
      FS.mkdirTree('/qeb');
      results[0].forEach(function (file) { FS.writeFile('/qeb/' + file[0], file[1]); });
      listen();
      callMain([]);
      canvas.focus();
      requestAnimationFrame(frame);
    });
  };
})();
