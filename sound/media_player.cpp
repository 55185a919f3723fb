#include "sound/media_player.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "sound/mpeg_decoder.h"
#include "sound/wave_file.h"

namespace qeb {
namespace {

std::vector<unsigned char> ReadWholeFile(Files& files, const std::string& name) {
  FileRead file = files.Read(name, FileAccess::Read, SIZE_MAX);
  if (file.result == FileRead::Result::Failed) {
    throw EMCIDeviceError("Cannot read the sound file " + name + ": " + file.error);
  }
  if (file.result != FileRead::Result::Read) {
    throw EMCIDeviceError("Cannot open the sound file " + name + ": " + file.error);
  }
  return std::move(file.bytes);
}

}  // namespace

void TMediaPlayer::Open() {
  // Opening again starts afresh, as the device closed its old file first.
  Close();
  const std::vector<unsigned char> bytes = ReadWholeFile(platform_.files(), FileName);
  const TWaveClip clip = ParseWaveClip(bytes);
  // The whole clip is decoded once: each play is then a plain copy of a
  // stretch of samples, cheap enough to start within one audio buffer.
  TDecodedSound sound = DecodeMpegAudio(clip.Data);

  std::string error;
  std::unique_ptr<AudioOut> out = platform_.OpenAudio(error);
  if (!out) throw EMCIDeviceError("No sound device can be opened: " + error);

  clip_ = clip;
  clip_.Data = {};  // the file's bytes go away with this function
  samples_per_frame_ = sound.SamplesPerFrame;
  pcm_ = std::move(sound.Samples);
  out_ = std::move(out);
  open_ = true;
}

void TMediaPlayer::Play() {
  if (!open_) throw EMCIDeviceError("The sound cannot be played: no device is open");
  const std::size_t from = std::min(SampleAt(clip_, samples_per_frame_, StartPos), pcm_.size());
  const std::size_t to = std::min(SampleAt(clip_, samples_per_frame_, EndPos), pcm_.size());
  if (to <= from) {
    // An empty stretch still silences the voice, as a new play would.
    out_->Stop();
    return;
  }
  // A refused play is no error for the game: the sound is just not heard.
  (void)out_->Play(pcm_.data() + from, to - from, kSoundRate);
}

void TMediaPlayer::Close() {
  if (!open_) return;
  open_ = false;
  out_->Stop();
  // The device goes before the samples it may still be reading.
  out_.reset();
  pcm_.clear();
  pcm_.shrink_to_fit();
}

}  // namespace qeb
