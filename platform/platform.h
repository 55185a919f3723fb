#pragma once
// What the form asks of the operating system. The SDL shell passes the real
// services; the replay driver and the tests pass headless ones. The form
// never asks which one it has.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace qeb {

// One voice of mono 16-bit sound.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // Starts these samples at once, cutting off whatever still sounds. The
  // samples stay valid as long as the object: a voice that is cut off may
  // still be read for the moment it takes to fade out. False when the
  // device refuses.
  virtual bool Play(const std::int16_t* samples, std::size_t count, int rate) = 0;
  virtual void Stop() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // A plain message box titled "QEB Tolvan" with one OK button; returns
  // when it is answered.
  virtual void ShowMessage(const std::string& text) = 0;
  // Hands a web or mailto: address to the desktop; the result is ignored.
  virtual void ShellOpen(const std::string& target) = 0;
  // The folder that stands for the Windows directory, with its Temp folder,
  // both created private (0700) when missing. Empty when there is no folder
  // the game may keep its files in (one that cannot be made, or is not a
  // real folder of the user's): the platform has then said why, once, and
  // the game runs without its files.
  virtual std::string WindowsDirectory() = 0;
  // The files in that folder: the score file and the sound clip's file.
  virtual Files& files() = 0;
  // The sound device, or nullptr with the reason in error.
  virtual std::unique_ptr<AudioOut> OpenAudio(std::string& error) = 0;
  // Pad's Refresh: show the playfield now.
  virtual void PresentNow() = 0;

  // The handlers of one event begin and end (an event within an event
  // comes as one): what they play can wait for the end, so that it
  // reaches the player as one change and nothing that a later handler of
  // the event cuts off is heard.
  virtual void HandlerBegins() {}
  virtual void HandlerEnds() {}

  // What the replay driver reports; the real window has nothing to do here.
  // SoundRequested: PlaySound passed its SoundOn test for sound n.
  virtual void SoundRequested(int /*n*/) {}
  virtual void FormClosed() {}
};

}  // namespace qeb
