#include "tools/gen_clip/mp3.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <memory>
#include <string>

namespace qeb::clip {

namespace {

// Bit rates (kbit/s) by header index, MPEG-2 and 2.5 Layer III.
constexpr int kBitRates[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int kRates[4] = {22050, 24000, 16000, 0};  // MPEG-2
constexpr std::uint8_t kBitRateIndex24k = 3;

int SideMainDataBegin(const std::uint8_t* frame) { return frame[kHeaderBytes]; }

// part2_3_length of the one granule: the bits of scale factors and Huffman
// data that make up the frame's main data. It follows the 8-bit back pointer
// and the 1 private bit.
int SidePart23Length(const std::uint8_t* frame) {
  const std::uint8_t* s = frame + kHeaderBytes;
  return ((s[1] & 0x7F) << 5) | (s[2] >> 3);
}

}  // namespace

std::size_t Mpeg2Layer3FrameSize(const std::uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
  const int version = (p[1] >> 3) & 3;  // 2: MPEG-2
  const int layer = (p[1] >> 1) & 3;    // 1: Layer III
  if (version != 2 || layer != 1) return 0;
  const int kbps = kBitRates[p[2] >> 4];
  const int rate = kRates[(p[2] >> 2) & 3];
  if (kbps == 0 || rate == 0) return 0;
  const int padding = (p[2] >> 1) & 1;
  return static_cast<std::size_t>(72 * kbps * 1000 / rate + padding);
}

std::vector<FrameSpan> SplitFrames(const std::vector<std::uint8_t>& stream) {
  std::vector<FrameSpan> frames;
  std::size_t at = 0;
  while (at + kHeaderBytes <= stream.size()) {
    const std::size_t size = Mpeg2Layer3FrameSize(&stream[at]);
    if (size == 0 || at + size > stream.size()) break;
    frames.push_back({at, size});
    at += size;
  }
  return frames;
}

std::vector<std::uint8_t> EncodeMp3(const std::vector<std::int16_t>& pcm, int kbps) {
  std::unique_ptr<lame_global_flags, decltype(&lame_close)> gf(lame_init(), &lame_close);
  if (!gf) throw ClipError("LAME: cannot initialise the encoder");
  lame_set_num_channels(gf.get(), 1);
  lame_set_in_samplerate(gf.get(), kSampleRate);
  lame_set_out_samplerate(gf.get(), kSampleRate);
  lame_set_mode(gf.get(), MONO);
  lame_set_VBR(gf.get(), vbr_off);
  lame_set_brate(gf.get(), kbps);
  lame_set_quality(gf.get(), 0);
  lame_set_error_protection(gf.get(), 0);
  // Every frame of the clip must be audio: no Xing/Info frame, no ID3 tag.
  lame_set_bWriteVbrTag(gf.get(), 0);
  lame_set_write_id3tag_automatic(gf.get(), 0);
  if (lame_init_params(gf.get()) < 0) throw ClipError("LAME: the encoder refuses its settings");

  std::vector<std::uint8_t> out(pcm.size() * 5 / 4 + 7200 + 8192);
  // LAME reads only the left buffer in mono; it takes non-const pointers.
  auto* samples = const_cast<short*>(reinterpret_cast<const short*>(pcm.data()));
  int n = lame_encode_buffer(gf.get(), samples, samples, static_cast<int>(pcm.size()), out.data(),
                             static_cast<int>(out.size()));
  if (n < 0) throw ClipError("LAME: encoding failed (" + std::to_string(n) + ")");
  const int m = lame_encode_flush(gf.get(), out.data() + n, static_cast<int>(out.size()) - n);
  if (m < 0) throw ClipError("LAME: flushing failed (" + std::to_string(m) + ")");
  out.resize(static_cast<std::size_t>(n + m));
  return out;
}

std::vector<std::int16_t> DecodeMp3(const std::vector<std::uint8_t>& stream) {
  mpg123_init();
  int err = MPG123_OK;
  std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> mh(mpg123_new(nullptr, &err), &mpg123_delete);
  if (!mh) throw ClipError(std::string("libmpg123: ") + mpg123_plain_strerror(err));
  auto check = [&](int r, const char* what) {
    if (r != MPG123_OK) throw ClipError(std::string("libmpg123: ") + what + ": " + mpg123_strerror(mh.get()));
  };
  // Gapless decoding would cut the delays off; the clip's time base counts them.
  check(mpg123_param(mh.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0), "flags");
  check(mpg123_format_none(mh.get()), "format");
  check(mpg123_format(mh.get(), kSampleRate, MPG123_MONO, MPG123_ENC_SIGNED_16), "format");
  check(mpg123_open_feed(mh.get()), "open");
  check(mpg123_feed(mh.get(), stream.data(), stream.size()), "feed");

  std::vector<std::int16_t> pcm;
  for (;;) {
    off_t frame_number = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    const int r = mpg123_decode_frame(mh.get(), &frame_number, &audio, &bytes);
    if (r == MPG123_NEW_FORMAT) continue;
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    check(r, "decoding");
    const auto* s = reinterpret_cast<const std::int16_t*>(audio);
    pcm.insert(pcm.end(), s, s + bytes / 2);
  }
  return pcm;
}

std::vector<std::uint8_t> RepackTo24k(const std::vector<std::uint8_t>& stream, std::size_t frames) {
  const std::vector<FrameSpan> spans = SplitFrames(stream);
  if (spans.size() < frames) {
    throw ClipError("the encoder gave " + std::to_string(spans.size()) + " frames, " +
                    std::to_string(frames) + " are needed");
  }

  // The source's main data as one stream: each frame's bytes after its side
  // information, in order. A frame's own data starts main_data_begin bytes
  // before the start of that frame's stretch and runs part2_3_length bits.
  std::vector<std::uint8_t> source;
  std::vector<std::size_t> from(frames), length(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint8_t* f = &stream[spans[i].offset];
    const int channel_mode = f[3] >> 6;
    if ((f[1] & 1) == 0 || channel_mode != 3) throw ClipError("frame " + std::to_string(i) + " is not mono without CRC");
    const std::size_t area = source.size();
    source.insert(source.end(), f + kHeaderBytes + kSideInfoBytes, f + spans[i].size);
    const auto back = static_cast<std::size_t>(SideMainDataBegin(f));
    length[i] = (static_cast<std::size_t>(SidePart23Length(f)) + 7) / 8;
    if (back > area || area - back + length[i] > source.size()) {
      throw ClipError("frame " + std::to_string(i) + " points outside the bit reservoir");
    }
    from[i] = area - back;
  }

  // Each frame's data goes as late as it can: in its own frame where it fits,
  // else ending where its frame ends, and always before the next frame's data.
  // That keeps the back pointers as short as they can be, so a decoder that
  // starts in the middle needs as few earlier frames as possible. The larger
  // frames never hold less than the encoder's did, so this always fits.
  std::vector<std::size_t> at(frames);
  std::size_t limit = frames * kMainDataBytes;
  for (std::size_t i = frames; i-- > 0;) {
    const std::size_t slot = i * kMainDataBytes;
    const std::size_t end = std::min(limit, slot + kMainDataBytes);
    if (length[i] > end) throw ClipError("the main data of frame " + std::to_string(i) + " does not fit");
    at[i] = std::min(slot, end - length[i]);
    if (slot - at[i] > kMaxBackPointer) {
      throw ClipError("the main data of frame " + std::to_string(i) + " does not fit");
    }
    limit = at[i];
  }

  std::vector<std::uint8_t> placed(frames * kMainDataBytes, 0);
  std::vector<std::uint8_t> out(frames * kFrameBytes, 0);
  for (std::size_t i = 0; i < frames; ++i) {
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from[i]), length[i],
                placed.begin() + static_cast<std::ptrdiff_t>(at[i]));
    const std::uint8_t* f = &stream[spans[i].offset];
    std::uint8_t* g = &out[i * kFrameBytes];
    std::copy_n(f, kHeaderBytes + kSideInfoBytes, g);
    // Bit rate index 3 (24 kbit/s), padding bit clear; sampling rate and the
    // private bit stay.
    g[2] = static_cast<std::uint8_t>((kBitRateIndex24k << 4) | (f[2] & 0x0D));
    g[kHeaderBytes] = static_cast<std::uint8_t>(i * kMainDataBytes - at[i]);
  }
  for (std::size_t i = 0; i < frames; ++i) {
    std::copy_n(placed.begin() + static_cast<std::ptrdiff_t>(i * kMainDataBytes), kMainDataBytes,
                out.begin() + static_cast<std::ptrdiff_t>(i * kFrameBytes + kHeaderBytes + kSideInfoBytes));
  }
  return out;
}

}  // namespace qeb::clip
