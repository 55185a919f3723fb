// The page around the game (appended to the module's script): the score
// file kept in IndexedDB, the clip decoded before the game starts, the
// canvas fitted to the window, the animation frames that drive the timers,
// the page's keys, gamepads, mouse, touches, messages and sound, the name
// field of a phone, and the service worker that lets the game start offline.
(function () {
  'use strict';
  var kWidth = 224, kHeight = 259;
  var kScoreFile = '/qeb/qtolv_e.dat';
  var canvas = document.getElementById('screen');
  // A screen that can be touched gets the touch controls: the strip, the
  // pause button and the name field.
  var touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;

  // ---- the score file's bytes and the kept games in IndexedDB -------------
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
  dialog.addEventListener('close', function () { showNextMessage(); canvas.focus(); });

  // ---- the canvas at the largest whole scale that fits ------------------------
  // The scale is counted in device pixels, so that a phone with three of
  // them to a page pixel shows each game pixel as a whole block of them:
  // 390 page pixels at ratio 3 are 1170 device pixels, 5 to a game pixel.
  // The canvas goes on whole device pixels too, rather than leaving the
  // rounding of a fraction to the browser.
  var kToolsHeight = 32, kControlsHeight = 48, kSideWidth = 150, kMinStrip = 40;
  var strip = document.getElementById('strip');
  var controls = document.getElementById('controls');
  var tools = document.getElementById('tools');

  function place(element, box) {
    element.style.left = box.left + 'px';
    element.style.top = box.top + 'px';
    element.style.width = box.width + 'px';
    element.style.height = box.height + 'px';
  }

  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    var scaleIn = function (w, h) {
      return Math.max(1, Math.floor(Math.min(w * ratio / kWidth, h * ratio / kHeight)));
    };
    var onDevice = function (cssPixels) { return Math.round(cssPixels * ratio) / ratio; };
    // The touch controls go below the canvas, or beside it where that
    // leaves a larger scale (a phone held sideways).
    var below = scaleIn(width, height - kToolsHeight - (touchScreen ? kControlsHeight : 0));
    var beside = touchScreen ? scaleIn(width - kSideWidth, height) : 0;
    var scale = Math.max(below, beside);
    var w = kWidth * scale / ratio, h = kHeight * scale / ratio;
    var box = { width: w, height: h, left: 0, top: 0 };
    tools.style.cssText = '';
    if (beside > below) {
      // The canvas in the middle if that leaves the side column room; the
      // column right of it holds the pause button, the name field and the
      // tools.
      box.left = onDevice(Math.min((width - w) / 2, width - kSideWidth - w));
      box.top = onDevice((height - h) / 2);
      var column = { left: box.left + w + 8, top: 8, width: Math.max(0, width - box.left - w - 16) };
      place(controls, { left: column.left, top: column.top, width: column.width, height: 2 * kControlsHeight });
      tools.style.cssText = 'left:' + column.left + 'px; width:' + column.width + 'px; right:auto; height:auto;' +
                            'flex-direction:column; align-items:stretch; bottom:8px;';
      strip.style.display = 'none';
      page.layout = 'beside';
    } else if (touchScreen) {
      // The canvas at the top, the controls under it, then the strip down
      // to the tools: the thumb's place.
      box.left = onDevice((width - w) / 2);
      place(controls, { left: box.left, top: h, width: w, height: kControlsHeight });
      var stripTop = h + kControlsHeight, stripHeight = height - kToolsHeight - 4 - stripTop;
      place(strip, { left: box.left, top: stripTop, width: w, height: Math.max(0, stripHeight) });
      strip.style.display = stripHeight >= kMinStrip ? 'block' : 'none';
      page.layout = 'below';
    } else {
      box.left = onDevice((width - w) / 2);
      box.top = onDevice((height - kToolsHeight - h) / 2);
      page.layout = 'plain';
    }
    controls.style.display = touchScreen ? 'flex' : 'none';
    controls.className = page.layout;
    place(canvas, box);
    page.scale = scale;
    page.ratio = ratio;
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
    context: canvas.getContext('2d'),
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
    importing: false,
    wake: function (ms) { schedule(ms); },
    wakes: 0,  // how often the clock woke the page (the tests count them)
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
      nameField.close();
      pauseButton.style.visibility = 'hidden';
      document.getElementById('ended').style.display = 'flex';
    },
    // What the game shows changed: the title page or the game page, the
    // name box open or not.
    shows: function (titlePage, nameEntry) {
      pauseButton.style.visibility = touchScreen && !titlePage && !nameEntry ? 'visible' : 'hidden';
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
  var touches = { first: null, started: {} };

  function sendTouch(kind, t) {
    if (dialog.open || page.ended) return;
    var p = clientPoint(t);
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
    if (dialog.open || page.ended) return;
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

  function listen() {
    window.addEventListener('resize', fit);
    window.addEventListener('orientationchange', fit);
    fit();
    watchRatio();
    listenForTouches(canvas);
    listenForTouches(strip);
    pauseButton.addEventListener('click', function () {
      audio.unlock();
      press('Pause');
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
    window.addEventListener('blur', function () { _qeb_web_keyboard_lost(); });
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
    // The name field types for itself (its key-ups still reach the game,
    // which only stop the paddle, as on the desktop).
    if (down && e.target === nameField.input) return;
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
    if (!navigator.getGamepads || dialog.open || page.ended) return;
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

  Module['onRuntimeInitialized'] = function () {
    Promise.all([store.open().then(store.load), decodeClip()]).then(function (results) {
      FS.mkdirTree('/qeb');
      results[0].forEach(function (file) {
        // The kept games are stored under "replays/" and their names.
        var slash = file[0].lastIndexOf('/');
        if (slash > 0) FS.mkdirTree('/qeb/' + file[0].slice(0, slash));
        FS.writeFile('/qeb/' + file[0], file[1]);
      });
      listen();
      callMain([]);
      canvas.focus();
      requestAnimationFrame(frame);
      // Kept by a service worker, the page starts again without a network
      // (sw.js, made by the build with the build's version).
      if ('serviceWorker' in navigator && window.isSecureContext) {
        navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('no offline copy:', e.message); });
      }
    });
  };
})();
