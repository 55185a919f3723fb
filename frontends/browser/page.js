// The page around the game (appended to the module's script): the score
// file kept in IndexedDB, the clip decoded before the game starts, the
// canvas fitted to the window, the animation frames that drive the timers,
// the page's keys, gamepads, mouse, touches, messages and sound, the name
// field of a phone, and the service worker that lets the game start offline.
(function () {
  'use strict';
  var kWidth = 224, kHeight = 259;
  var kDir = '/qeb', kScoreName = 'qtolv_e.dat', kScoreFile = kDir + '/' + kScoreName;
  var canvas = document.getElementById('screen');
  // A screen that can be touched gets the touch controls: the strip, the
  // pause button and the name field.
  var touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;

  // ---- the score file's bytes and the kept games in IndexedDB -------------
  // Written through at every save, so a tab that is closed or killed loses
  // nothing that the game saved. Every transaction's outcome is looked at:
  // a write the browser refuses (its storage full, the site's data cleared,
  // IndexedDB blocked) is reported as the desktop reports a failed save,
  // and the file goes with the next write that succeeds, from the game's
  // own copy in the module's files.
  var store = {
    db: null,
    problem: '',    // why there is no database, when there is none
    pending: 0,
    writes: 0,
    failures: 0,
    unsaved: {},    // name -> true: the last write of that file failed
    open: function () {
      return new Promise(function (resolve) {
        var request;
        try { request = indexedDB.open('qeb-tolvan', 1); } catch (e) {
          store.problem = describe(e);
          resolve(null);
          return;
        }
        request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
        request.onsuccess = function () {
          var db = store.db = request.result;
          store.problem = '';
          // The site's data cleared, or the database deleted from another
          // page: the next write opens it anew.
          db.onclose = db.onversionchange = function () {
            db.close();
            if (store.db === db) store.db = null;
          };
          resolve(db);
        };
        request.onerror = function () {
          store.problem = describe(request.error);
          resolve(null);
        };
        request.onblocked = function () { store.problem = 'the database is held by another page'; };
      });
    },
    // Why the kept files could not be read at the start, if they could
    // not: the game then plays without them, and nothing it saves may
    // replace them (as on the desktop, a table that could not be read is
    // never written over).
    unread: '',
    // Every kept file, as [name, bytes] pairs.
    load: function () {
      return new Promise(function (resolve) {
        if (!store.db) { resolve([]); return; }
        var failed = function (e) {
          store.unread = describe(e) || 'the browser gave no reason';
          resolve([]);
        };
        var files;
        try { files = store.db.transaction('files').objectStore('files'); } catch (e) { failed(e); return; }
        var keys = files.getAllKeys(), values = files.getAll();
        values.onsuccess = function () {
          resolve(keys.result.map(function (name, i) { return [String(name), new Uint8Array(values.result[i])]; }));
        };
        values.onerror = function () { failed(values.error); };
      });
    },
    // One transaction: change(files) puts and deletes, and with them goes
    // every file whose last write failed. Resolves to '' when it is
    // stored, or why it is not (the failure reported already).
    write: function (names, change) {
      store.pending++;
      var retried = Object.keys(store.unsaved).filter(function (name) { return names.indexOf(name) < 0; });
      var done = function (problem) {
        store.pending--;
        store.writes++;
        names.concat(retried).forEach(function (name) {
          if (problem) store.unsaved[name] = true; else delete store.unsaved[name];
        });
        if (problem) {
          store.failures++;
          names.forEach(function (name) { page.message('Cannot write ' + kDir + '/' + name + ': ' + problem); });
        }
        return problem;
      };
      if (store.unread) return Promise.resolve(done('the files kept here could not be read (' + store.unread + ')'));
      return (store.db ? Promise.resolve(store.db) : store.open()).then(function (db) {
        if (!db) return done('the browser keeps no files for this page (' + (store.problem || 'no IndexedDB') + ')');
        return new Promise(function (resolve) {
          var tx;
          try {
            tx = db.transaction('files', 'readwrite');
            var files = tx.objectStore('files');
            change(files);
            retried.forEach(function (name) {
              var bytes = readKept(name);
              if (bytes) files.put(bytes, name); else files.delete(name);
            });
            // Committed now rather than when the page's task ends: a save
            // on the page's way out (a reload, the tab closed) has no
            // later task, and would be dropped with the page.
            if (tx.commit) tx.commit();
          } catch (e) {
            // The connection closed under the page (the site's data
            // cleared): the next write opens a new one.
            if (store.db === db) store.db = null;
            resolve(done(describe(e)));
            return;
          }
          tx.oncomplete = function () { resolve(done('')); };
          tx.onabort = function () { resolve(done(describe(tx.error) || 'the browser gave the write up')); };
        });
      });
    },
    put: function (name, bytes) { return store.write([name], function (files) { files.put(bytes, name); }); },
    remove: function (name) { return store.write([name], function (files) { files.delete(name); }); },
  };

  // A browser's error as a reader is told it: what happened, then its name.
  function describe(e) {
    if (!e) return '';
    var why = {
      QuotaExceededError: 'the browser\'s storage for this site is full',
      InvalidStateError: 'the browser closed the storage (the site\'s data cleared?)',
      SecurityError: 'the browser does not let this page keep files',
      UnknownError: 'the browser\'s storage failed',
    }[e.name];
    return (why ? why + ' (' : '') + e.name + (e.message ? ': ' + e.message : '') + (why ? ')' : '');
  }

  // A kept file as the module's files hold it, or null.
  function readKept(name) {
    try { return FS.readFile(kDir + '/' + name); } catch (e) { return null; }
  }
  // ---- one voice of WebAudio ------------------------------------------------
  // Browsers start audio only after the player's first key or click, so the
  // context is made (or resumed) then.
  //
  // A voice never stops dead: a step from the middle of a wave to silence
  // is a click. Its gain falls linearly to 0 over the last 2 ms of its
  // stretch, and over 2 ms from the moment a new play or a stop cuts it
  // off; the new play starts when that fade has ended. A voice that has
  // not begun to sound yet is simply replaced.
  var kFadeSeconds = 0.002;
  var audio = {
    context: null,
    voice: null,  // { source, gain, at: when it starts, end: when it is silent }
    plays: 0,
    // The buffer of each stretch played, made once: the game over's is four
    // seconds of samples to convert, in the tick that also plays the life
    // lost. A device opened anew may hold other samples at the same place.
    buffers: new Map(),
    open: function () {
      audio.buffers.clear();
      return !!(window.AudioContext || window.webkitAudioContext);
    },
    unlock: function () {
      if (!audio.context) audio.context = new (window.AudioContext || window.webkitAudioContext)();
      if (audio.context.state === 'suspended') audio.context.resume();
    },
    play: function (stretch, samples, rate) {
      if (!audio.context) audio.unlock();
      var ctx = audio.context;
      var at = audio.cut();
      var buffer = audio.buffers.get(stretch);
      if (!buffer) {
        buffer = ctx.createBuffer(1, samples.length, rate);
        var data = buffer.getChannelData(0);
        for (var i = 0; i < samples.length; i++) data[i] = samples[i] / 32768;
        audio.buffers.set(stretch, buffer);
      }
      var source = ctx.createBufferSource();
      var gain = ctx.createGain();
      source.buffer = buffer;
      source.connect(gain);
      gain.connect(ctx.destination);
      var end = at + buffer.duration;
      gain.gain.setValueAtTime(1, Math.max(at, end - kFadeSeconds));
      gain.gain.linearRampToValueAtTime(0, end);
      source.onended = function () { gain.disconnect(); };
      source.start(at);
      audio.voice = { source: source, gain: gain, at: at, end: end };
      audio.plays++;
      return true;
    },
    stop: function () { audio.cut(); },
    // Cuts the voice off: it fades out from now, or goes at once if it has
    // not begun. Returns when the voice is silent, where a new play begins.
    cut: function () {
      var voice = audio.voice;
      audio.voice = null;
      if (!audio.context) return 0;
      var now = audio.context.currentTime;
      if (!voice || now >= voice.end) return now;
      if (now <= voice.at) {
        voice.source.onended = null;
        try { voice.source.stop(); } catch (e) { /* never started */ }
        voice.gain.disconnect();
        return voice.at;
      }
      var end = Math.min(voice.end, now + kFadeSeconds);
      var param = voice.gain.gain;
      if (param.cancelAndHoldAtTime) {
        param.cancelAndHoldAtTime(now);
      } else {
        param.cancelScheduledValues(now);
        param.setValueAtTime(param.value, now);
      }
      param.linearRampToValueAtTime(0, end);
      voice.source.stop(end);
      return end;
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
  dialog.addEventListener('close', function () { showNextMessage(); if (!modal()) canvas.focus(); });

  // A question with two answers; resolves to true for the second (yes).
  var confirmBox = document.getElementById('confirm');
  function ask(text, yes, no) {
    confirmBox.querySelector('p').textContent = text;
    confirmBox.querySelector('button[value=yes]').textContent = yes;
    confirmBox.querySelector('button[value=no]').textContent = no;
    confirmBox.returnValue = '';
    confirmBox.showModal();
    return new Promise(function (resolve) {
      confirmBox.addEventListener('close', function closed() {
        confirmBox.removeEventListener('close', closed);
        resolve(confirmBox.returnValue === 'yes');
        showNextMessage();
      });
    });
  }

  // Keys and clicks go to a dialog of the page while one is open.
  function modal() { return dialog.open || confirmBox.open; }

  // ---- the canvas at the largest whole scale that fits ------------------------
  // The scale is counted in device pixels, so that a phone with three of
  // them to a page pixel shows each game pixel as a whole block of them:
  // 390 page pixels at ratio 3 are 1170 device pixels, 5 to a game pixel.
  // The canvas goes on whole device pixels too, rather than leaving the
  // rounding of a fraction to the browser. The page's own parts take what
  // room they need around it: the heading above, the how-to-play and the
  // pause button beside it on a desktop (or the pause button below it in
  // a narrow window), the touch controls below it on a phone held upright
  // and in columns left and right of it held sideways. Fullscreen is the
  // canvas alone on black (with the touch controls on a touch screen).
  var kHeader = 56, kCompactHeader = 48, kGap = 16, kHelpWidth = 300;
  var kControlsHeight = 52, kSideWidth = 160, kMinStrip = 72;
  var strip = document.getElementById('strip');
  var controls = document.getElementById('controls');
  var header = document.getElementById('top');
  var help = document.getElementById('help');
  var hint = document.getElementById('hint');

  function place(element, box) {
    element.style.left = box.left + 'px';
    element.style.top = box.top + 'px';
    element.style.width = box.width + 'px';
    element.style.height = box.height === undefined ? '' : box.height + 'px';
  }

  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    var full = !!(document.fullscreenElement || document.webkitFullscreenElement);
    var body = document.body;
    body.classList.toggle('fullscreen', full);
    body.classList.toggle('touch', touchScreen);
    body.classList.toggle('compact', touchScreen || width < 720);
    var scaleIn = function (w, h) {
      return Math.max(1, Math.floor(Math.min(w * ratio / kWidth, h * ratio / kHeight)));
    };
    var onDevice = function (cssPixels) { return Math.round(cssPixels * ratio) / ratio; };
    var top = full ? 0 : body.classList.contains('compact') ? kCompactHeader : kHeader;
    var layout, scale;
    if (touchScreen) {
      var below = scaleIn(width - 8, height - top - kControlsHeight - kMinStrip - 8);
      var beside = scaleIn(width - 2 * kSideWidth, height);
      layout = beside > below ? 'beside' : 'below';
      scale = Math.max(below, beside);
    } else if (full) {
      layout = 'full';
      scale = scaleIn(width, height);
    } else {
      var aside = scaleIn(width - kHelpWidth - 3 * kGap, height - top - kGap);
      var plain = scaleIn(width - 2 * kGap, height - top - kControlsHeight - kGap);
      layout = aside >= plain ? 'aside' : 'plain';
      scale = Math.max(aside, plain);
    }
    var w = kWidth * scale / ratio, h = kHeight * scale / ratio;
    var box = { width: w, height: h, left: onDevice((width - w) / 2), top: 0 };
    body.classList.toggle('beside', layout === 'beside');
    header.style.cssText = '';
    strip.style.display = 'none';
    help.style.display = '';
    controls.style.display = touchScreen || !full ? 'flex' : 'none';
    if (layout === 'beside') {
      // The heading, the menu and the pause button (or the name field) in
      // the column left of the canvas; the steering strip right of it,
      // where the right thumb rests.
      box.top = onDevice((height - h) / 2);
      var columnWidth = Math.max(0, box.left - 16);
      place(header, { left: 8, top: 0, width: columnWidth });
      place(controls, { left: 16, top: header.offsetHeight + 8, width: Math.max(0, columnWidth - 16), height: 2 * kControlsHeight });
      var right = box.left + w + 8;
      place(strip, { left: right, top: 8, width: Math.max(0, width - right - 8), height: height - 16 });
      strip.style.display = 'flex';
    } else if (layout === 'below') {
      // The pause button or the name field right under the canvas, then the
      // strip in the thumb's place.
      box.top = top;
      place(controls, { left: box.left, top: top + h + 4, width: w, height: kControlsHeight - 8 });
      var stripTop = top + h + kControlsHeight, stripHeight = height - 8 - stripTop;
      place(strip, { left: box.left, top: stripTop, width: w, height: Math.max(0, stripHeight) });
      strip.style.display = stripHeight >= 40 ? 'flex' : 'none';
    } else if (layout === 'aside') {
      // The canvas and the column beside it, centred together.
      box.left = onDevice((width - w - kGap - kHelpWidth) / 2);
      box.top = onDevice(top + Math.max(0, (height - top - kGap - h) / 2));
      var column = { left: box.left + w + kGap, top: box.top, width: kHelpWidth };
      place(controls, { left: column.left, top: column.top, width: kHelpWidth, height: 44 });
      place(help, { left: column.left, top: column.top + 60, width: kHelpWidth });
      help.style.display = 'block';
    } else if (layout === 'plain') {
      box.top = onDevice(top + Math.max(0, (height - top - kControlsHeight - h) / 2));
      place(controls, { left: box.left, top: box.top + h + 4, width: w, height: kControlsHeight - 8 });
    } else {
      box.top = onDevice((height - h) / 2);
    }
    // The how-to-play is in the menu wherever it is not beside the canvas.
    var menuHelp = layout !== 'aside';
    if (menuHelp !== (help.parentNode === menu)) {
      if (menuHelp) menu.insertBefore(help, menu.children[1]); else document.body.insertBefore(help, menu);
    }
    if (menuHelp) help.style.cssText = '';
    controls.className = layout;
    place(canvas, box);
    // The first-run hint at the strip's far end, clear of its label.
    if (!hint.hidden) {
      var stripBox = strip.getBoundingClientRect();
      place(hint, { left: stripBox.left + 8, top: 0, width: Math.max(180, stripBox.width - 16) });
      hint.style.top = Math.max(8, stripBox.bottom - hint.offsetHeight - 8) + 'px';
    }
    page.scale = scale;
    page.ratio = ratio;
    page.layout = layout;
  }

  // A change of ratio (the page zoomed, the window taken to another screen)
  // fits the canvas again, as a resize does.
  function watchRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    if (!query.addEventListener) return;
    query.addEventListener('change', function changed() {
      query.removeEventListener('change', changed);
      fit();
      watchRatio();
    });
  }

  var page = Module['qebPage'] = {
    canvas: canvas,
    // The picture is opaque, and it changes on the game's clock rather than
    // the page's: a desynchronized canvas hands its pictures to the browser's
    // compositor without a frame of the page's own each time (in Chromium
    // this took play from about 9.5% of a core to about 5.5%). A browser that
    // does not know the option draws as before.
    context: canvas.getContext('2d', { alpha: false, desynchronized: true }),
    store: store,
    audio: audio,
    opened: [],
    messages: [],
    scale: 1,
    ratio: 1,
    layout: '',
    touchScreen: touchScreen,
    firstFrameMs: 0,
    ready: false,
    ended: false,
    // The page is going away, or the game starting again: the window that
    // closes then is no end of the game.
    leaving: false,
    restarting: false,
    // Another page of the game owns the table; this one waits.
    elsewhere: false,
    paused: false,
    wake: function (ms) { schedule(ms); },
    wakes: 0,  // how often the clock woke the page (the tests count them)
    presented: function () {
      if (page.ready) return;
      page.ready = true;
      page.firstFrameMs = performance.now();
      document.documentElement.classList.remove('loading');
      Array.prototype.forEach.call(document.querySelectorAll('button:disabled'), function (b) { b.disabled = false; });
      fit();
      window.qebReady = true;
    },
    message: function (text) {
      page.messages.push(text);
      messages.push(text);
      showNextMessage();
    },
    closed: function () {
      if (page.restarting) return;
      page.ended = true;
      nameField.close();
      pauseButton.style.visibility = 'hidden';
      document.getElementById('ended').style.display = 'flex';
    },
    // A recording is being watched (on), or its watching is to end (off):
    // the page's game then starts again, on its title page.
    watching: function (on) {
      page.watchingNow = on;
      if (on) {
        nameField.close();
        pauseButton.style.visibility = 'visible';
        pauseButton.textContent = 'Stop watching';
        pauseButton.setAttribute('aria-label', 'Stop watching the recording');
      } else {
        setTimeout(startAgain, 0);
      }
    },
    watchingNow: false,
    // What the game shows changed: the title page or the game page, the
    // name box open or not, a pause of the player's.
    shows: function (titlePage, nameEntry, paused) {
      page.paused = paused;
      pauseButton.style.visibility = !titlePage && !nameEntry ? 'visible' : 'hidden';
      pauseButton.textContent = paused ? 'Resume' : 'Pause';
      pauseButton.setAttribute('aria-label', paused ? 'Resume the game' : 'Pause the game');
      if (!titlePage) hideHint();
      if (!touchScreen) return;
      if (nameEntry) nameField.open(); else nameField.close();
    },
  };

  function clientPoint(e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * kWidth / r.width), Math.floor((e.clientY - r.top) * kHeight / r.height)];
  }

  // ---- touches ------------------------------------------------------------------
  // The first finger on the canvas or the strip is the one that counts (it
  // steers, or works the title page's labels); the game is told when it
  // touches, moves and lifts, and whether lifting ended a tap. A tap of
  // another finger while the first is held is Space too, so a player can
  // hold the paddle where it is and release the ball.
  var kTap = { ms: 300, px: 12 };
  var Touch = { Down: 0, Moved: 1, Lifted: 2, Tapped: 3, TakenBack: 4, OtherTap: 5 };
  var touches = { first: null, onStrip: false, started: {} };

  // A finger on the strip steers across the strip's width as it would
  // across the playfield's (the strip beside the canvas of a phone held
  // sideways has a width of its own), and lies below every label.
  function sendTouch(kind, t) {
    if (modal() || page.ended) return;
    var p = clientPoint(t);
    if (touches.onStrip) {
      var r = strip.getBoundingClientRect();
      p = [Math.floor((t.clientX - r.left) * kWidth / r.width), kHeight + 8];
    }
    _qeb_web_touch(kind, p[0], p[1]);
  }

  function touchStart(e) {
    e.preventDefault();  // no scrolling, zooming, or mouse events after it
    audio.unlock();
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i];
      touches.started[t.identifier] = { x: t.clientX, y: t.clientY, at: e.timeStamp, moved: false };
      if (touches.first === null) {
        touches.first = t.identifier;
        touches.onStrip = e.currentTarget === strip;
        sendTouch(Touch.Down, t);
      }
    }
  }

  function touchMove(e) {
    e.preventDefault();
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i], s = touches.started[t.identifier];
      if (!s) continue;
      if (Math.abs(t.clientX - s.x) > kTap.px || Math.abs(t.clientY - s.y) > kTap.px) s.moved = true;
      if (t.identifier === touches.first) sendTouch(Touch.Moved, t);
    }
  }

  function touchEnd(e) {
    e.preventDefault();
    // Browsers unlock sound at the end of a touch, not at its start.
    audio.unlock();
    var cancelled = e.type === 'touchcancel';
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i], s = touches.started[t.identifier];
      if (!s) continue;
      delete touches.started[t.identifier];
      var tap = !cancelled && !s.moved && e.timeStamp - s.at < kTap.ms;
      if (t.identifier === touches.first) {
        touches.first = null;
        sendTouch(cancelled ? Touch.TakenBack : tap ? Touch.Tapped : Touch.Lifted, t);
      } else if (tap) {
        sendTouch(Touch.OtherTap, t);
      }
    }
  }

  function listenForTouches(element) {
    element.addEventListener('touchstart', touchStart, { passive: false });
    element.addEventListener('touchmove', touchMove, { passive: false });
    element.addEventListener('touchend', touchEnd, { passive: false });
    element.addEventListener('touchcancel', touchEnd, { passive: false });
  }

  // ---- the pause button ----------------------------------------------------------
  var pauseButton = document.getElementById('pause');

  function press(code) {
    if (modal() || page.ended) return;
    Module.ccall('qeb_web_key', 'number', ['number', 'string', 'string', 'number'], [1, code, code, 0]);
    Module.ccall('qeb_web_key', 'number', ['number', 'string', 'string', 'number'], [0, code, code, 0]);
  }

  // ---- the name field ------------------------------------------------------------
  // A phone shows its keyboard for a text field only, so while the name box
  // is open a field outside the canvas takes the typing and passes it on
  // as the desktop's typed characters, one by one: the game takes or
  // refuses each (a character code page 1252 lacks, a name grown too wide).
  // The field keeps, beside each of its characters, whether the game took
  // it; an edit takes back from the game's name what follows the first
  // change (with Backspace, its one way to shorten a name) and types the
  // rest anew. Phone keyboards compose a word while it is typed and may
  // correct it, so the field is followed as it changes, not key by key.
  var nameField = {
    input: document.getElementById('name'),
    form: document.getElementById('name-form'),
    shown: false,
    composing: false,
    chars: [],
    taken: [],
    open: function () {
      if (nameField.shown) return;
      nameField.shown = true;
      nameField.input.value = '';
      nameField.chars = [];
      nameField.taken = [];
      nameField.form.style.display = 'block';
      nameField.input.focus({ preventScroll: true });
    },
    close: function () {
      if (!nameField.shown) return;
      nameField.shown = false;
      nameField.input.blur();
      nameField.form.style.display = 'none';
      canvas.focus({ preventScroll: true });
    },
    follow: function () {
      if (!nameField.shown || page.ended) return;
      var now = Array.from(nameField.input.value), chars = nameField.chars, taken = nameField.taken;
      var same = 0;
      while (same < chars.length && same < now.length && chars[same] === now[same]) same++;
      for (var i = chars.length - 1; i >= same; i--) {
        if (taken[i] && nameField.shown) press('Backspace');
      }
      chars.length = same;
      taken.length = same;
      for (var j = same; j < now.length && nameField.shown; j++) {
        chars.push(now[j]);
        taken.push(Module.ccall('qeb_web_type_in_name', 'number', ['string'], [now[j]]) === 1);
      }
      // What the game refused leaves the field too, once no word is being
      // composed (rewriting the field then would upset the keyboard).
      if (nameField.shown && !nameField.composing && taken.indexOf(false) >= 0) nameField.fromGame();
    },
    // The game's name, typed another way (a keyboard with the canvas
    // focused), is what the field shows.
    fromGame: function () {
      var name = Array.from(Module.ccall('qeb_web_text', 'string', ['number'], [0]));
      nameField.input.value = name.join('');
      nameField.chars = name;
      nameField.taken = name.map(function () { return true; });
    },
  };

  // A menu button that opens a file chooser; the file chosen goes to take
  // (the chooser is emptied, so the same file can be chosen again).
  function chooseFile(buttonId, chooserId, take) {
    var chooser = document.getElementById(chooserId);
    document.getElementById(buttonId).addEventListener('click', function () { chooser.click(); });
    chooser.addEventListener('change', function () {
      var file = chooser.files && chooser.files[0];
      chooser.value = '';
      if (file) take(file);
    });
  }

  function listen() {
    window.addEventListener('resize', fit);
    window.addEventListener('orientationchange', fit);
    fit();
    watchRatio();
    listenForTouches(canvas);
    listenForTouches(strip);
    // Pause, or Resume while the player has paused: Space plays on, as a
    // tap on the game does.
    pauseButton.addEventListener('click', function () {
      audio.unlock();
      if (page.watchingNow) startAgain(); else press(page.paused ? 'Space' : 'Pause');
      canvas.focus({ preventScroll: true });
    });
    nameField.input.addEventListener('input', nameField.follow);
    nameField.input.addEventListener('compositionstart', function () { nameField.composing = true; });
    nameField.input.addEventListener('compositionend', function () {
      nameField.composing = false;
      nameField.follow();
    });
    // Enter (the keyboard's Done) sends the form.
    nameField.form.addEventListener('submit', function (e) {
      e.preventDefault();
      nameField.follow();
      press('Enter');
    });
    window.addEventListener('keydown', function (e) { key(e, 1); });
    window.addEventListener('keyup', function (e) { key(e, 0); });
    // Another window or tab has the player: the keys held are let go, and
    // a game in play pauses, as the player's own Pause key would.
    window.addEventListener('blur', function () {
      _qeb_web_keyboard_lost();
      if (!page.ended) _qeb_web_leave();
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && !page.ended) _qeb_web_leave();
    });
    canvas.addEventListener('mousemove', function (e) { pointer(0, e); });
    canvas.addEventListener('mousedown', function (e) { audio.unlock(); pointer(1, e); });
    canvas.addEventListener('mouseup', function (e) { pointer(2, e); });
    canvas.addEventListener('mouseleave', function (e) { pointer(3, e); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // The window closes with the page, saving as the desktop game does on
    // its way out.
    window.addEventListener('pagehide', function () {
      page.leaving = true;
      if (!page.ended) _qeb_web_close();
    });
    // A page brought back from the browser's cache had its window closed.
    window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
    document.addEventListener('fullscreenchange', fit);
    document.addEventListener('webkitfullscreenchange', fit);
    document.getElementById('fullscreen').addEventListener('click', function () { toggleFullscreen(); showMenu(false); });
    document.getElementById('menu-button').addEventListener('click', function () { showMenu(menu.hidden); });
    document.getElementById('menu-close').addEventListener('click', function () { showMenu(false); });
    menu.addEventListener('keydown', function (e) {
      if (e.key === 'Escape') { e.stopPropagation(); showMenu(false); }
    });
    document.addEventListener('pointerdown', function (e) {
      if (!menu.hidden && !menu.contains(e.target) && e.target.id !== 'menu-button') showMenu(false);
    });
    document.getElementById('export').addEventListener('click', function () { download(kScoreName); });
    chooseFile('import-button', 'import', importScores);
    document.getElementById('again').addEventListener('click', function () { startAgain(); });
    document.getElementById('forget').addEventListener('click', function () {
      store.remove(kScoreName).then(function (problem) {
        if (problem) return;
        try { FS.unlink(kScoreFile); } catch (e) { /* none stored */ }
        startAgain();
      });
    });
    document.getElementById('hint-close').addEventListener('click', hideHint);
    // A recording chosen in the menu or dropped on the page is watched.
    chooseFile('watch-button', 'watch-file', watchFile);
    document.addEventListener('dragover', function (e) { e.preventDefault(); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      var file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
      if (!file || modal() || page.elsewhere) return;
      if (/\.dat$/i.test(file.name)) importScores(file); else watchFile(file);
    });
    listKept();
  }

  function key(e, down) {
    if (modal() || e.isComposing || page.ended) return;
    // Alt+Enter is the page's fullscreen, as it is the desktop window's.
    if (down && e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    // The page's own controls (the menu, the buttons, the name field) take
    // their keys for themselves; their key-ups still reach the game, which
    // only stop the paddle, as on the desktop.
    var own = e.target !== canvas && e.target !== document.body && e.target !== document.documentElement;
    if (down && own) return;
    // Tab goes on to the page's controls.
    if (e.code === 'Tab') return;
    if (down) audio.unlock();
    var handled = Module.ccall('qeb_web_key', 'number', ['number', 'string', 'string', 'number'],
                               [down, e.code || '', e.key || '', e.ctrlKey || e.metaKey ? 1 : 0]);
    // The game's keys stay with the game (Space and the arrows would scroll
    // the page, F1 open help), but not the browser's own shortcuts.
    var browsers = e.ctrlKey || e.metaKey || e.altKey || e.code === 'F5' || e.code === 'F11' || e.code === 'F12';
    if (handled && !browsers) e.preventDefault();
    if (nameField.shown && e.target !== nameField.input) nameField.fromGame();
  }

  function pointer(kind, e) {
    if (modal() || page.ended) return;
    var p = clientPoint(e);
    _qeb_web_pointer(kind, p[0], p[1], e.button || 0);
  }

  // ---- fullscreen, the menu, the first-run hint -----------------------------------
  var menu = document.getElementById('menu');
  var menuButton = document.getElementById('menu-button');

  // The whole page goes fullscreen, and fit() leaves the canvas alone on
  // black at the largest whole scale of the screen. Escape leaves it, as
  // the browser has it.
  function toggleFullscreen() {
    var root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      var request = root.requestFullscreen || root.webkitRequestFullscreen;
      if (!request) { page.message('This browser has no fullscreen.'); return; }
      var done = request.call(root, { navigationUI: 'hide' });
      if (done && done.catch) done.catch(function (e) { page.message('No fullscreen: ' + e.message); });
    }
    canvas.focus({ preventScroll: true });
  }

  function showMenu(show) {
    menu.hidden = !show;
    menuButton.setAttribute('aria-expanded', show ? 'true' : 'false');
    if (show) {
      listKept();
      listGames();
      if (world.served) world.look();
      document.getElementById('fullscreen').focus();
    } else if (document.activeElement && menu.contains(document.activeElement)) {
      canvas.focus({ preventScroll: true });
    }
  }

  var kHintSeen = 'qeb-tolvan-hint-seen';
  function showHintOnce() {
    var seen = false;
    try { seen = localStorage.getItem(kHintSeen) === '1'; } catch (e) { /* no storage: shown each time */ }
    if (!touchScreen || seen) return;
    hint.hidden = false;
    fit();
  }
  function hideHint() {
    if (hint.hidden) return;
    hint.hidden = true;
    try { localStorage.setItem(kHintSeen, '1'); } catch (e) { /* shown again next time */ }
  }

  // ---- the best players: download, import, the tables kept aside ----------------
  function download(name) {
    var bytes = readKept(name);
    if (!bytes) {
      page.message('No best players are stored yet.');
      return;
    }
    save(name, bytes);
  }

  function save(name, bytes) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }

  // The tables kept beside the score file: the damaged ones the game put
  // aside, and the ones an import replaced.
  function keptTables() {
    var names = [];
    try { names = FS.readdir(kDir); } catch (e) { /* no folder yet */ }
    return names.filter(function (n) { return kKeptTable.test(n); }).sort();
  }

  var kKeptTable = /^qtolv_e\.dat\.(damaged(\.\d+)?|replaced-[0-9T-]+)$/;

  function listKept() {
    var list = document.getElementById('kept-tables');
    list.textContent = '';
    keptTables().forEach(function (name) {
      var item = document.createElement('li');
      var label = document.createElement('span');
      var replaced = /\.replaced-(\d{4}-\d\d-\d\d)T(\d\d)-(\d\d)/.exec(name);
      label.textContent = replaced ? 'Replaced by an import on ' + replaced[1] + ' at ' + replaced[2] + ':' + replaced[3]
        : 'Kept when it was found damaged (' + name + ')';
      var get = document.createElement('button');
      get.type = 'button';
      get.textContent = 'Download';
      get.setAttribute('aria-label', 'Download ' + name);
      get.addEventListener('click', function () { download(name); });
      item.appendChild(label);
      item.appendChild(get);
      list.appendChild(item);
    });
  }

  // The largest file the page reads to judge: more than any table the game
  // reads, so that a larger one is seen as larger.
  var kImportReadLimit = 70000;

  // An imported file is judged by the game's own reader before anything is
  // replaced: a file the game would call damaged, or one that cannot be
  // read, is refused with what is wrong with it, and the stored table stays
  // as it is. A good file replaces it only when the player says so; the
  // game closes as it does on the way out (saving what it holds), that
  // table is kept aside under a name of its own, and the game starts again
  // on the new one.
  function importScores(file) {
    var name = file.name || 'the file';
    var refuse = function (why) {
      page.message('"' + name + '" was not imported: it ' + why + '.\nThe best players stored here are unchanged.');
    };
    file.slice(0, kImportReadLimit).arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var ptr = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, ptr);
      var accepted = _qeb_web_judge_import(ptr, bytes.length, file.size) === 1;
      _free(ptr);
      var text = UTF8ToString(_qeb_web_import_text());
      if (!accepted) { refuse(text); return; }
      return ask('"' + name + '" holds ' + text + '.\n\nReplace the best players stored here with it? ' +
                 (page.ended ? '' : 'The game in progress ends. ') +
                 'The table it replaces is kept, to download again from the menu.', 'Replace', 'Keep mine')
        .then(function (yes) { if (yes) return replaceScores(bytes); });
    }, function (e) {
      refuse('could not be read (' + describe(e) + ')');
    });
  }

  function stamp() {
    return new Date().toISOString().slice(0, 19).replace(/:/g, '-');
  }

  function replaceScores(bytes) {
    // The running game's table, as its way out saves it.
    page.restarting = true;
    _qeb_web_close();
    page.restarting = false;
    // A table without best players leaves nothing to keep.
    var old = readKept(kScoreName);
    if (old && !(old.length > 6 && old[6] > 0)) old = null;
    var kept = kScoreName + '.replaced-' + stamp();
    for (var n = 2; readKept(kept); n++) kept = kScoreName + '.replaced-' + stamp() + '-' + n;
    var keep = old ? store.put(kept, old).then(function (problem) {
      if (!problem) FS.writeFile(kDir + '/' + kept, old);
      return problem;
    }) : Promise.resolve('');
    return keep.then(function (problem) {
      // Without the old table kept, the new one does not replace it.
      if (problem) return problem;
      return store.put(kScoreName, bytes);
    }).then(function (problem) {
      if (!problem) FS.writeFile(kScoreFile, bytes);
      startAgain();
      listKept();
    });
  }

  // The kept games, best first, as the game names them in its replays
  // folder (SCORE-NAME-DATE.replay, -2 and on for a name taken): each with
  // Watch and Download.
  var kGames = kDir + '/replays';
  var kKeptGame = /^(-?\d+)-(.*)-(\d{4}-\d\d-\d\d)(-\d+)?\.replay$/;
  function listGames() {
    var list = document.getElementById('kept-games');
    list.textContent = '';
    var names = [];
    try { names = FS.readdir(kGames); } catch (e) { /* none kept yet */ }
    names.map(function (n) { return [n, kKeptGame.exec(n)]; }).filter(function (g) { return g[1]; })
      .sort(function (a, b) { return Number(b[1][1]) - Number(a[1][1]) || (a[0] < b[0] ? -1 : 1); })
      .forEach(function (g) {
        var name = g[0], m = g[1];
        var item = document.createElement('li');
        var label = document.createElement('span');
        label.textContent = m[1] + ' \u00b7 ' + m[2].replace(/_/g, ' ') + ' \u00b7 ' + m[3];
        item.appendChild(label);
        [['Watch', function () { watchBytes(name, FS.readFile(kGames + '/' + name)); }],
         ['Download', function () { save(name, FS.readFile(kGames + '/' + name)); }]].forEach(function (b) {
          var button = document.createElement('button');
          button.type = 'button';
          button.textContent = b[0];
          button.setAttribute('aria-label', b[0] + ' ' + label.textContent);
          button.addEventListener('click', b[1]);
          item.appendChild(button);
        });
        list.appendChild(item);
      });
  }

  // ---- watching a recording ----------------------------------------------------
  // As the replay reader has it: far more than a recording of a long day's
  // play.
  var kMostRecordingBytes = 16 * 1024 * 1024;

  // A recording of the desktop's or the page's own played again in the
  // canvas, at its pace; the page's game closes first (saving its table as
  // on the way out) and starts again on its title page when the watching
  // ends. Nothing of the watching reaches the stored best players.
  function watchFile(file) {
    var name = file.name || 'the file';
    var refuse = function (why) { page.message('"' + name + '" cannot be watched: ' + why + '.'); };
    if (file.size > kMostRecordingBytes) {
      refuse('it is ' + file.size + ' bytes long, more than any recording');
      return;
    }
    file.arrayBuffer().then(function (buffer) { watchBytes(name, new Uint8Array(buffer)); }, function (e) {
      refuse('it could not be read (' + describe(e) + ')');
    });
  }

  function watchBytes(name, bytes) {
    showMenu(false);
    var ptr = _malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, ptr);
    hideHint();
    // The page's game closes for the watching: no end of the page's.
    page.restarting = true;
    var watched = _qeb_web_watch(ptr, bytes.length) === 1;
    page.restarting = false;
    _free(ptr);
    if (!watched) page.message('"' + name + '" cannot be watched: ' + UTF8ToString(_qeb_web_import_text()) + '.');
    canvas.focus({ preventScroll: true });
    schedule(0);
  }

  // The game once more, on the files as they are now.
  function startAgain() {
    page.watchingNow = false;
    page.restarting = true;
    _qeb_web_start_again();
    page.restarting = false;
    page.ended = false;
    document.getElementById('ended').style.display = 'none';
    canvas.focus({ preventScroll: true });
    schedule(0);
  }

  // ---- the world table of a hall ---------------------------------------------
  // Served by a hall (qeb-tolvan-hall), the page shows its table of games
  // that were replayed before they counted, each one to watch, and offers
  // to send a game kept here. Published anywhere else, the address has no
  // table behind it (nothing there, something that is not the table's
  // JSON, no answer soon): the page then shows no table and says nothing.
  var kWorldLooksMs = 3000, kWorldSendMs = 30000, kWorldRows = 20;
  var world = {
    served: false,  // a hall answered at the start
    looked: false,
    games: [],
    listed: null,
    // A fetch of the hall's, given up after ms.
    fetch: function (url, options, ms) {
      var control = window.AbortController ? new AbortController() : null;
      var timer = control ? setTimeout(function () { control.abort(); }, ms) : 0;
      return fetch(url, Object.assign({ cache: 'no-store', signal: control && control.signal }, options))
        .finally(function () { clearTimeout(timer); });
    },
    // The table's rows as the hall gives them, or null when what came is
    // not the table.
    rows: function (response) {
      if (!response.ok || !/json/.test(response.headers.get('Content-Type') || '')) return null;
      return response.json().then(function (data) {
        if (!data || !Array.isArray(data.games)) return null;
        return data.games.filter(function (g) {
          return g && [g.id, g.rank, g.score, g.boards].every(Number.isSafeInteger) &&
                 typeof g.name === 'string' && typeof g.date === 'string';
        });
      }, function () { return null; });
    },
    // Asks the hall for its table: at the start (which shows or hides the
    // table for good), and again when the menu opens or a game was sent.
    look: function () {
      return world.fetch('api/top?limit=' + kWorldRows, {}, kWorldLooksMs).then(world.rows, function () { return null; })
        .then(function (games) {
          if (!world.looked) {
            world.looked = true;
            world.served = !!games;
            document.getElementById('world').hidden = !world.served;
            window.qebWorld = world.served ? 'shown' : 'none';
          }
          // The same table again keeps its rows: a Watch button the player
          // is pressing just then must not be swapped for a new one.
          if (games && JSON.stringify(games) !== world.listed) {
            world.games = games;
            world.listed = JSON.stringify(games);
            world.list();
          }
        });
    },
    // Each row as text (a name is the player's own, never markup) with its
    // Watch button.
    list: function () {
      var list = document.getElementById('world-games');
      list.textContent = '';
      if (world.games.length === 0) {
        var none = document.createElement('li');
        none.textContent = 'No games yet: be the first.';
        list.appendChild(none);
      }
      world.games.forEach(function (g) {
        var item = document.createElement('li');
        var label = document.createElement('span');
        label.textContent = g.rank + '. ' + g.name + ' \u00b7 ' + g.score + ' \u00b7 ' +
                            (g.boards === 1 ? '1 board' : g.boards + ' boards') + ' \u00b7 ' + g.date;
        item.appendChild(label);
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = 'Watch';
        button.setAttribute('aria-label', 'Watch ' + label.textContent);
        button.addEventListener('click', function () { world.watch(g, label.textContent); });
        item.appendChild(button);
        list.appendChild(item);
      });
    },
    watch: function (g, label) {
      var refuse = function (why) { page.message('"' + label + '" cannot be watched: ' + why + '.'); };
      world.fetch('api/games/' + g.id + '.replay', {}, kWorldSendMs).then(function (response) {
        if (!response.ok) { refuse('the hall answered ' + response.status); return; }
        return response.arrayBuffer().then(function (buffer) {
          if (buffer.byteLength > kMostRecordingBytes) refuse('it is longer than any recording');
          else watchBytes(label, new Uint8Array(buffer));
        });
      }).catch(function (e) { refuse('the hall could not be reached (' + e.message + ')'); });
    },
    // A game the page has just kept among the best players: the offer to
    // send it, which sends nothing until the player says so.
    sending: null,
    kept: function (name, bytes) {
      var m = /^replays\/(.*)$/.exec(name);
      var game = m && kKeptGame.exec(m[1]);
      if (!world.served || !game) return;
      world.sending = bytes;
      var panel = document.getElementById('send');
      document.getElementById('send-what').textContent =
        'What is sent: the recording of this game (' + bytes.length + ' bytes) and the name in it, "' +
        game[2].replace(/_/g, ' ') + '". The hall plays it again to find its score.';
      world.outcome('');
      document.getElementById('send-yes').hidden = false;
      document.getElementById('send-yes').disabled = false;
      document.getElementById('send-no').textContent = 'Not now';
      panel.hidden = false;
    },
    outcome: function (text) { document.getElementById('send-outcome').textContent = text; },
    close: function () {
      world.sending = null;
      document.getElementById('send').hidden = true;
      if (!modal()) canvas.focus({ preventScroll: true });
    },
    // What the hall answered, in one line.
    said: function (status, answer) {
      var reason = answer && typeof answer.reason === 'string' ? answer.reason : '';
      var game = answer && answer.game;
      if (answer && answer.status === 'accepted' && game) {
        return 'Accepted: rank ' + game.rank + ' in the world table, with ' + game.score + ' points.';
      }
      if (answer && answer.status === 'duplicate') return 'Already in the world table' + (game ? ', at rank ' + game.rank : '') + '.';
      if (status === 503) return 'The hall is busy: ' + (reason || 'send it again shortly') + '.';
      if (status === 429) return 'Not taken just now: ' + (reason || 'too many games from here') + '.';
      return 'Refused' + (answer && answer.status ? ' (' + answer.status + ')' : ' (' + status + ')') +
             (reason ? ': ' + reason : '') + '.';
    },
    send: function () {
      var bytes = world.sending;
      if (!bytes) return;
      var yes = document.getElementById('send-yes');
      yes.disabled = true;
      world.outcome('Sending…');
      world.fetch('api/games', { method: 'POST', body: bytes, headers: { 'Content-Type': 'text/plain' } }, kWorldSendMs)
        .then(function (response) {
          return response.json().then(function (answer) { return [response.status, answer]; },
                                      function () { return [response.status, null]; });
        }).then(function (r) {
          world.outcome(world.said(r[0], r[1]));
          var done = r[0] === 201 || r[0] === 409 || (r[0] >= 400 && r[0] < 500 && r[0] !== 429);
          yes.hidden = done;
          yes.disabled = done;
          if (done) {
            world.sending = null;
            document.getElementById('send-no').textContent = 'Close';
          }
          if (r[0] === 201) world.look();
        }, function (e) {
          world.outcome('Not sent: the hall could not be reached (' + (e.name === 'AbortError' ? 'no answer in time' : e.message) + ').');
          yes.disabled = false;
        });
    },
    listen: function () {
      document.getElementById('send-yes').addEventListener('click', world.send);
      document.getElementById('send-no').addEventListener('click', world.close);
    },
  };
  page.kept = world.kept;

  // ---- gamepads ------------------------------------------------------------------
  // The Gamepad API tells a pad's state when asked, not its changes: each
  // frame, before the timers, the game is given the state of every pad
  // with the standard layout (any other puts its buttons anywhere) and
  // turns what changed into keys, as the desktop does with a pad's events.
  // The standard layout's buttons for d-pad left, d-pad right, A, Start, Y
  // and Back, in the order of the game's bits (GamepadButton).
  var kGamepadButtons = [14, 15, 0, 9, 3, 8];
  var padsHeld = {};  // index -> the bits of the last state told

  function pollGamepads() {
    if (!navigator.getGamepads || modal() || page.ended) return;
    var pads = navigator.getGamepads() || [], now = {};
    for (var i = 0; i < pads.length; i++) {
      var pad = pads[i];
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      var bits = 0;
      for (var b = 0; b < kGamepadButtons.length; b++) {
        var button = pad.buttons[kGamepadButtons[b]];
        if (button && button.pressed) bits |= 1 << b;
      }
      var x = Math.max(-1, Math.min(1, pad.axes[0] || 0));
      if (bits & ~(padsHeld[pad.index] || 0)) audio.unlock();
      now[pad.index] = bits;
      _qeb_web_gamepad(pad.index, bits, Math.round(x * 32767));
    }
    // A pad gone lets go of what it held.
    Object.keys(padsHeld).forEach(function (index) {
      if (!(index in now)) _qeb_web_gamepad_gone(Number(index));
    });
    padsHeld = now;
  }

  // ---- the page's clock ----------------------------------------------------------
  // The page sleeps between the game's deadlines: one timeout for the next
  // call of Timer1 or Timer2 (the game says when, after every handler and
  // every wake), none in a hidden tab, where the game waits as it always
  // did (its timers let the deadlines missed meanwhile go by, so nothing
  // comes in a burst on the way back). Pictures go to the canvas as each
  // handler ends. Animation frames run only while a gamepad is connected,
  // to read its state.
  var wakeTimer = 0;
  function schedule(ms) {
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = 0;
    if (ms < 0 || document.hidden || page.ended) return;
    wakeTimer = setTimeout(frame, Math.ceil(ms));
  }
  var padsLookedFor = false;
  function frame() {
    // The first frame comes from an animation frame while the game's start
    // may have set a timeout already: that one goes, or it would run on as
    // a second clock beside this one, waking the page twice a tick.
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = 0;
    page.wakes++;
    _qeb_web_frame();
    schedule(_qeb_web_next_wake_ms());
    // A pad the browser already has at the start announces itself no more.
    if (!padsLookedFor) {
      padsLookedFor = true;
      watchGamepads();
    }
  }
  document.addEventListener('visibilitychange', function () { schedule(document.hidden ? -1 : 0); });

  var padFrame = 0;
  function padConnected() {
    var pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    for (var i = 0; i < pads.length; i++) if (pads[i] && pads[i].connected) return true;
    return Object.keys(padsHeld).length > 0;
  }
  function readGamepads() {
    padFrame = 0;
    pollGamepads();
    if (padConnected()) padFrame = requestAnimationFrame(readGamepads);
  }
  function watchGamepads() {
    if (!padFrame && padConnected()) padFrame = requestAnimationFrame(readGamepads);
  }
  window.addEventListener('gamepadconnected', watchGamepads);

  // ---- one page at a time ---------------------------------------------------------
  // Two pages of the game would each save their own table over the other's
  // (the last to close wins), so one owns the table, by a Web Lock held as
  // long as it lives. Another says that the game is open elsewhere, writes
  // nothing, and starts by itself once the lock is free. Without Web Locks
  // (an old browser, a page not served securely) the page plays unguarded
  // and says so once, on the console.
  var kLock = 'qeb-tolvan-table';
  function ownTable(start) {
    if (!navigator.locks || !navigator.locks.request) {
      console.warn('QEB Tolvan: this browser has no Web Locks; two pages of the game would write over each other\'s best players.');
      start();
      return;
    }
    var forever = new Promise(function () {});
    navigator.locks.request(kLock, { ifAvailable: true }, function (lock) {
      if (lock) {
        start();
        return forever;
      }
      page.elsewhere = true;
      // A file dropped here opens nothing: this page takes none yet.
      document.addEventListener('dragover', function (e) { e.preventDefault(); });
      document.addEventListener('drop', function (e) { e.preventDefault(); });
      document.documentElement.classList.remove('loading');
      document.getElementById('elsewhere').style.display = 'flex';
      window.qebElsewhere = true;
      navigator.locks.request(kLock, function () {
        page.elsewhere = false;
        document.getElementById('elsewhere').style.display = 'none';
        start();
        return forever;
      });
      return null;
    });
  }

  Module['onRuntimeInitialized'] = function () {
    document.getElementById('loading-text').textContent = 'Starting…';
    ownTable(function () {
      Promise.all([store.open().then(store.load), decodeClip()]).then(function (results) {
        FS.mkdirTree(kDir);
        results[0].forEach(function (file) {
          // The kept games are stored under "replays/" and their names.
          var slash = file[0].lastIndexOf('/');
          if (slash > 0) FS.mkdirTree(kDir + '/' + file[0].slice(0, slash));
          FS.writeFile(kDir + '/' + file[0], file[1]);
        });
        listen();
        world.listen();
        world.look();
        // Without IndexedDB the game plays, and nothing outlasts the page.
        if (!store.db) {
          page.message('The best players cannot be kept in this browser: ' + (store.problem || 'it has no IndexedDB') +
                       '. They last until the page is closed.');
        } else if (store.unread) {
          page.message('The best players kept here cannot be read: ' + store.unread +
                       '. The game plays without them, and saves nothing over them.');
        }
        callMain([]);
        canvas.focus();
        showHintOnce();
        requestAnimationFrame(frame);
        // Kept by a service worker, the page starts again without a network
        // (sw.js, made by the build with the build's version).
        if ('serviceWorker' in navigator && window.isSecureContext) {
          navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('no offline copy:', e.message); });
        }
      });
    });
  };
})();
