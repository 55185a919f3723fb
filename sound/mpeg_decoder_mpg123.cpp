#include "sound/mpeg_decoder.h"

#include <mpg123.h>

#include <memory>
#include <string>

#include "sound/media_player.h"

namespace qeb {
namespace {

[[noreturn]] void Fail(const std::string& why) {
  throw EMCIDeviceError("The sound cannot be decoded: " + why);
}

struct HandleDeleter {
  void operator()(mpg123_handle* mh) const {
    mpg123_close(mh);
    mpg123_delete(mh);
  }
};

}  // namespace

TDecodedSound DecodeMpegAudio(std::span<const unsigned char> data) {
  // Needed by older libraries, a no-op in newer ones.
  mpg123_init();
  int err = MPG123_OK;
  std::unique_ptr<mpg123_handle, HandleDeleter> mh(mpg123_new(nullptr, &err));
  if (!mh) Fail(mpg123_plain_strerror(err));

  // Positions in the clip are counted in the decoder's plain output from
  // the first frame on, so gapless trimming must stay off. Mono mixing and
  // the one allowed format bring any MPEG audio to what the device plays.
  mpg123_param(mh.get(), MPG123_FLAGS, MPG123_QUIET | MPG123_MONO_MIX, 0.0);
  mpg123_param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_format_none(mh.get());
  if (mpg123_format(mh.get(), kSoundRate, MPG123_MONO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg123_open_feed(mh.get()) != MPG123_OK) {
    Fail(mpg123_strerror(mh.get()));
  }
  if (!data.empty() && mpg123_feed(mh.get(), data.data(), data.size()) != MPG123_OK) {
    Fail(mpg123_strerror(mh.get()));
  }

  TDecodedSound out;
  out.Samples.reserve(data.size() * 8);
  for (;;) {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int rc = mpg123_decode_frame(mh.get(), &frame, &audio, &bytes);
    if (rc == MPG123_NEW_FORMAT) continue;
    if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
    if (rc != MPG123_OK) Fail(mpg123_strerror(mh.get()));
    const auto* s = reinterpret_cast<const std::int16_t*>(audio);
    out.Samples.insert(out.Samples.end(), s, s + bytes / sizeof(std::int16_t));
  }
  if (out.Samples.empty()) Fail("it holds no MPEG audio frames");

  long rate = 0;
  int channels = 0, encoding = 0;
  mpg123_getformat(mh.get(), &rate, &channels, &encoding);
  const int spf = mpg123_spf(mh.get());
  if (spf <= 0 || rate <= 0) Fail("its frames have no length");
  mpg123_frameinfo info{};
  mpg123_info(mh.get(), &info);
  // A frame's samples at the output rate (the decoder may halve a 44100 Hz
  // stream to reach 22050).
  out.SamplesPerFrame = info.rate > 0 ? static_cast<int>(static_cast<long long>(spf) * rate / info.rate) : spf;
  return out;
}

}  // namespace qeb
