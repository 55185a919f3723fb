// The embedded sound clip: its wave header, its MPEG frames, what libmpg123
// makes of them, and where the sounds lie in the decoded audio.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "sound/out_data.h"
#include "sound/segments.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

constexpr std::size_t kFileBytes = 24796;
constexpr std::size_t kDataOffset = 70;
constexpr std::size_t kFrames = 317;
constexpr std::size_t kFrameBytes = 78;
constexpr std::size_t kSamplesPerFrame = 576;
constexpr std::size_t kMainDataBytes = kFrameBytes - 4 - 9;

// Where the audio for t ms lies in the decoded samples: 3000 bytes a second
// through 78-byte frames of 576 samples, after the 1393 samples of delay.
std::size_t DecodedSample(int ms) { return 1393 + static_cast<std::size_t>(ms) * 3 * 576 / 78; }

std::vector<std::uint8_t> Clip() {
  const auto data = OutData();
  return {data.begin(), data.end()};
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

TEST(ClipHeader, EveryFieldHoldsItsValue) {
  const auto clip = Clip();
  ASSERT_EQ(clip.size(), kFileBytes);
  struct Id { std::size_t offset; const char* id; };
  for (const Id& f : {Id{0, "RIFF"}, Id{8, "WAVE"}, Id{12, "fmt "}, Id{50, "fact"}, Id{62, "data"}}) {
    EXPECT_EQ(std::string(clip.begin() + f.offset, clip.begin() + f.offset + 4), f.id) << "at " << f.offset;
  }
  struct Field { std::size_t offset; int size; std::uint32_t value; const char* name; };
  const Field fields[] = {
      {4, 4, 24788, "size of the rest"},    {16, 4, 30, "fmt chunk size"},
      {20, 2, 0x0055, "format tag"},        {22, 2, 1, "channels"},
      {24, 4, 22050, "samples per second"}, {28, 4, 3000, "average bytes per second"},
      {32, 2, 1, "block align"},            {34, 2, 0, "bits per sample"},
      {36, 2, 12, "extension size"},        {38, 2, 1, "MPEG Layer-3 id"},
      {40, 4, 2, "flags"},                  {44, 2, 78, "block size"},
      {46, 2, 1, "frames per block"},       {48, 2, 1393, "codec delay"},
      {54, 4, 4, "fact chunk size"},        {58, 4, 182364, "sample count"},
      {66, 4, 24726, "data chunk size"},
  };
  for (const Field& f : fields) EXPECT_EQ(Le(clip, f.offset, f.size), f.value) << f.name;
}

// The side information of one frame: the back pointer into the bit reservoir
// and the length in bits of the frame's main data.
struct SideInfo {
  std::size_t main_data_begin;
  std::size_t part2_3_length;
};

SideInfo Side(const std::uint8_t* frame) {
  const std::uint8_t* s = frame + 4;
  return {s[0], static_cast<std::size_t>(((s[1] & 0x7F) << 5) | (s[2] >> 3))};
}

TEST(ClipFrames, AreMpeg2Layer3At24kMonoWithoutPadding) {
  const auto clip = Clip();
  ASSERT_EQ(clip.size(), kDataOffset + kFrames * kFrameBytes);
  for (std::size_t i = 0; i < kFrames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const std::uint8_t* h = &clip[kDataOffset + i * kFrameBytes];
    EXPECT_EQ(h[0], 0xFF) << "sync";
    EXPECT_EQ(h[1] >> 5, 7) << "sync";
    EXPECT_EQ((h[1] >> 3) & 3, 2) << "version: MPEG-2";
    EXPECT_EQ((h[1] >> 1) & 3, 1) << "layer III";
    EXPECT_EQ(h[1] & 1, 1) << "no CRC";
    EXPECT_EQ(h[2] >> 4, 3) << "bit rate index: 24 kbit/s";
    EXPECT_EQ((h[2] >> 2) & 3, 0) << "22050 Hz";
    EXPECT_EQ((h[2] >> 1) & 1, 0) << "padding bit";
    EXPECT_EQ(h[3] >> 6, 3) << "mono";
  }
}

TEST(ClipFrames, MainDataStaysInsideTheReservoirAndNeverOverlaps) {
  // Each frame's main data starts main_data_begin bytes before its own
  // stretch of 65 bytes, must end inside that stretch, and must not run into
  // the data of the next frame. A fault here is heard as a dropped frame.
  const auto clip = Clip();
  std::size_t previous_end = 0;
  for (std::size_t i = 0; i < kFrames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const SideInfo side = Side(&clip[kDataOffset + i * kFrameBytes]);
    const std::size_t slot = i * kMainDataBytes;
    ASSERT_LE(side.main_data_begin, slot) << "points before the first frame";
    const std::size_t begin = slot - side.main_data_begin;
    const std::size_t end = begin + (side.part2_3_length + 7) / 8;
    EXPECT_GE(begin, previous_end);
    EXPECT_LE(end, slot + kMainDataBytes);
    previous_end = end;
  }
}

// Decodes the data chunk from its first frame, gapless decoding off, as the
// player does. libmpg123 reports damaged frames only on standard error, so
// that is caught and handed back too.
struct Decoded {
  std::vector<std::int16_t> pcm;
  std::size_t frames = 0;
  std::vector<std::string> errors;
  std::string complaints;
};

Decoded Decode(const std::vector<std::uint8_t>& data) {
  Decoded d;
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = ::dup(2);
  ::dup2(::fileno(capture), 2);

  mpg123_init();
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_format_none(mh);
  mpg123_format(mh, 22050, MPG123_MONO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(mh);
  mpg123_feed(mh, data.data(), data.size());
  for (;;) {
    off_t n = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    const int r = mpg123_decode_frame(mh, &n, &audio, &bytes);
    if (r == MPG123_NEW_FORMAT) continue;
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    if (r != MPG123_OK) {
      d.errors.push_back(mpg123_strerror(mh));
      break;
    }
    ++d.frames;
    const auto* s = reinterpret_cast<const std::int16_t*>(audio);
    d.pcm.insert(d.pcm.end(), s, s + bytes / 2);
  }
  mpg123_delete(mh);

  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) d.complaints += static_cast<char>(c);
  std::fclose(capture);
  return d;
}

const Decoded& DecodedClip() {
  static const Decoded d = [] {
    const auto clip = Clip();
    return Decode({clip.begin() + kDataOffset, clip.end()});
  }();
  return d;
}

TEST(ClipDecoding, EveryFrameDecodesWithoutError) {
  const Decoded& d = DecodedClip();
  EXPECT_TRUE(d.errors.empty()) << d.errors.front();
  EXPECT_EQ(d.complaints, "");
  EXPECT_EQ(d.frames, kFrames);
  EXPECT_EQ(d.pcm.size(), kFrames * kSamplesPerFrame);
}

TEST(ClipDecoding, ADamagedFrameIsNoticed) {
  // The decoding check must be able to fail: main data longer than the bit
  // reservoir can hold is a fault libmpg123 reports on standard error.
  auto clip = Clip();
  std::vector<std::uint8_t> data(clip.begin() + kDataOffset, clip.end());
  data[100 * kFrameBytes + 5] = 0xFF;  // part2_3_length of frame 100: about 4000 bits
  const Decoded d = Decode(data);
  EXPECT_FALSE(d.errors.empty() && d.complaints.empty());
}

double RmsDb(const std::vector<std::int16_t>& pcm, std::size_t begin, std::size_t end) {
  end = std::min(end, pcm.size());
  if (begin >= end) return -200.0;
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
  const double rms = std::sqrt(sum / static_cast<double>(end - begin)) / 32768.0;
  return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

constexpr std::size_t kMs = 22;  // samples, near enough

// The stretches of the game's segment table that a sound of the game plays
// (the one without a role overlaps the bounce and is left out).
struct Segment {
  int start, end;
  const char* role;
};
std::vector<Segment> SegmentsWithARole() {
  const struct {
    int sound;
    const char* role;
  } roles[] = {{kSoundBounce, "bounce"},
               {kSoundBrickHit, "brick hit"},
               {kSoundBoardStart, "board start"},
               {kSoundLifeLost, "life lost"},
               {kSoundGameOver, "game over"}};
  std::vector<Segment> segments;
  for (const auto& r : roles) segments.push_back({kSoundSegments[r.sound].Start, kSoundSegments[r.sound].End, r.role});
  return segments;
}

// Every place where one of those stretches begins or ends, but the clip's
// own end.
std::vector<int> SegmentBoundaries() {
  std::set<int> at;
  int last = 0;
  for (const Segment& seg : SegmentsWithARole()) {
    at.insert(seg.start);
    at.insert(seg.end);
    last = std::max(last, seg.end);
  }
  at.erase(last);
  return {at.begin(), at.end()};
}

// Quiet enough that the neighbour of a sound is not heard in its play, and
// the level every sound keeps well above.
constexpr double kSilenceDb = -45.0;
constexpr double kSoundDb = -25.0;

TEST(ClipSounds, AreNearSilentAtEverySegmentBoundary) {
  // The last milliseconds of every play: neither the tail of its own sound
  // nor the smeared onset of the next one.
  const auto& pcm = DecodedClip().pcm;
  for (int ms : SegmentBoundaries()) {
    const std::size_t s = DecodedSample(ms);
    EXPECT_LT(RmsDb(pcm, s - 3 * kMs, s), kSilenceDb) << "before " << ms << " ms";
  }
  // The clip's end lies past the decoded audio; its last milliseconds are quiet.
  EXPECT_LT(RmsDb(pcm, pcm.size() - 5 * kMs, pcm.size()), kSilenceDb) << "at the end";
}


TEST(ClipSounds, EachSegmentWithARoleCarriesSound) {
  const auto& pcm = DecodedClip().pcm;
  for (const Segment& seg : SegmentsWithARole()) {
    const std::size_t end = std::min(DecodedSample(seg.end), pcm.size());
    EXPECT_GT(RmsDb(pcm, DecodedSample(seg.start), end), kSoundDb) << seg.role;
  }
}

TEST(ClipSounds, EachSoundStartsRightAfterItsPlace) {
  // The first loud millisecond comes a few milliseconds into the segment: the
  // encoder's and the decoder's delays are accounted for, and a play is heard
  // at once. Off by the delay of one frame or a missing front pad, this moves
  // by 13 ms or more.
  const auto& pcm = DecodedClip().pcm;
  for (const Segment& seg : SegmentsWithARole()) {
    const std::size_t s = DecodedSample(seg.start);
    std::size_t first = s - 5 * kMs;
    while (first < s + 40 * kMs && RmsDb(pcm, first, first + kMs) < -20.0) ++first;
    const double after_ms = (static_cast<double>(first) - static_cast<double>(s)) / 22.05;
    EXPECT_GE(after_ms, 6.0) << seg.role;
    EXPECT_LE(after_ms, 15.0) << seg.role;
  }
}

TEST(ClipSounds, TheStretchNoEventPlaysStaysSilent) {
  const auto& pcm = DecodedClip().pcm;
  EXPECT_LT(RmsDb(pcm, DecodedSample(kSoundSegments[kSoundBounce].End),
                  DecodedSample(kSoundSegments[kSoundBrickHit].Start) - 3 * kMs),
            kSilenceDb);
}

TEST(ClipGenerator, ReproducesTheCommittedClip) {
  const std::filesystem::path tool =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tools/gen_clip/gen_clip";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "the generator is not built (QEB_BUILD_TOOLS off)";
  test::TempDir dir;
  const std::string out = dir / "clip.wav";
  const std::string command = "'" + tool.string() + "' --out '" + out + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream f(out, std::ios::binary);
  const std::vector<std::uint8_t> made{std::istreambuf_iterator<char>(f), {}};
  EXPECT_TRUE(made == Clip()) << "run: cmake --build build --target clip";
}

}  // namespace
}  // namespace qeb
