#pragma once
// The media player: opens a wave file holding MPEG Layer-3 sound, decodes it
// once, and plays a stretch of it given in milliseconds, one voice at a time.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sound/wave_file.h"

namespace qeb {

// A device error, with the text the player reports for it.
class EMCIDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMediaPlayer {
 public:
  explicit TMediaPlayer(Platform& platform) : platform_(platform) {}

  std::string FileName;
  int StartPos = 0;  // milliseconds
  int EndPos = 0;

  // Throws EMCIDeviceError when the file cannot be read or decoded, or no
  // audio device can be had.
  void Open();
  // Starts StartPos..EndPos and returns at once, cutting off whatever the
  // player still sounds. Throws EMCIDeviceError when the player is not
  // open; a play the device refuses is skipped.
  void Play();
  // Closing a player that is not open does nothing.
  void Close();
  bool IsOpen() const { return open_; }

 private:
  Platform& platform_;
  bool open_ = false;
  std::unique_ptr<AudioOut> out_;
  std::vector<std::int16_t> pcm_;  // the whole clip, decoded
  // The header fields that turn milliseconds into samples.
  TWaveClip clip_;
  int samples_per_frame_ = 0;
};

}  // namespace qeb
