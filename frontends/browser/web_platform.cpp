/*
 * Hands the form's requests to JavaScript functions of the page and makes the folders that the
 * game's files live in. WebAudioOut holds no samples or state of its own, and OpenAudio creates
 * one only after the page has opened its audio.
 */
#include "frontends/browser/web_platform.h"

#include <sys/stat.h>

#include <cstdint>

#include "session/shell_url.h"

extern "C" {
// frontends/browser/library.js
void qeb_js_message(const char* text);
int qeb_js_audio_open();
void qeb_js_open(const char* target);
int qeb_js_audio_play(const std::int16_t* samples, std::size_t count, int rate);
void qeb_js_audio_stop();
void qeb_js_closed();
}

namespace qeb {
namespace {

// One voice: each play cuts off the one before, in the page's WebAudio.
class WebAudioOut : public AudioOut {
 public:
  bool Play(const std::int16_t* samples, std::size_t count, int rate) override {
    return qeb_js_audio_play(samples, count, rate) != 0;
  }
  void Stop() override { qeb_js_audio_stop(); }
};

}  // namespace

void WebPlatform::ShowMessage(const std::string& text) { qeb_js_message(text.c_str()); }

void WebPlatform::ShellOpen(const std::string& target) { qeb_js_open(ShellUrl(target).c_str()); }

// Safe to repeat on every call: mkdir fails on a folder that exists and leaves it alone. The order
// matters, since mkdir makes no missing parents.
std::string WebPlatform::FolderWithTemp(const std::string& dir) {
  ::mkdir(dir.c_str(), 0700);
  ::mkdir((dir + "/Temp").c_str(), 0700);
  return dir;
}

std::string WebPlatform::WindowsDirectory() { return FolderWithTemp(kWebDataFolder); }

std::unique_ptr<AudioOut> WebPlatform::OpenAudio(std::string& error) {
  if (!qeb_js_audio_open()) {
    error = "this browser has no WebAudio";
    return nullptr;
  }
  return std::make_unique<WebAudioOut>();
}

void WebPlatform::FormClosed() { qeb_js_closed(); }

}  // namespace qeb
