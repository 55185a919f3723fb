// The browser's side of DecodeMpegAudio (frontends/browser/mpeg_decoder_webaudio.cpp).
mergeInto(LibraryManager.library, {
  qeb_js_decoded_clip: function (data, size, out, count) {
    // Set by the replay driver for node: it has no sound to play.
    if (Module['qebNoSound']) return 0;
    var clip = Module['qebClip'];  // {bytes: Uint8Array, samples: Float32Array}
    if (!clip || clip.bytes.length !== size) return -1;
    var bytes = HEAPU8.subarray(data, data + size);
    for (var i = 0; i < size; i++) if (bytes[i] !== clip.bytes[i]) return -1;
    var s = clip.samples, n = Math.min(count, s.length), base = out >> 1;
    for (var k = 0; k < n; k++) {
      // The float samples back to the 16-bit ones they were decoded as.
      var v = Math.round(s[k] * 32768);
      HEAP16[base + k] = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
    }
    return 1;
  },
});
