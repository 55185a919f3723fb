#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qeb {
namespace {

std::atomic<std::int64_t> g_last_start_latency_ns{-1};
std::atomic<int> g_buffer_samples{0};

// One voice. The game thread hands over a stretch of samples; SDL's audio
// thread copies it out buffer by buffer and plays silence once it is done.
// The stretch is the only state the two threads share, and it is only
// touched under the device lock.
class SdlAudioOut : public AudioOut {
 public:
  ~SdlAudioOut() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kSdlAudioBufferSamples;
    want.callback = &SdlAudioOut::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes, so
    // the callback always fills exactly this format and buffer size.
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      error = SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  bool Play(const std::int16_t* samples, std::size_t count, int rate) override {
    if (rate != kRate || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return false;
    g_last_start_latency_ns.store(-1);
    const Uint64 now = SDL_GetPerformanceCounter();
    SDL_LockAudioDevice(device_);
    samples_ = samples;
    count_ = count;
    pos_ = 0;
    requested_at_ = now;
    SDL_UnlockAudioDevice(device_);
    return true;
  }

  void Stop() override {
    SDL_LockAudioDevice(device_);
    samples_ = nullptr;
    count_ = pos_ = 0;
    SDL_UnlockAudioDevice(device_);
  }

 private:
  static constexpr int kRate = 22050;

  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    static_cast<SdlAudioOut*>(self)->Fill(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(len) / sizeof(std::int16_t));
  }

  void Fill(std::int16_t* out, std::size_t n) {
    g_buffer_samples.store(static_cast<int>(n), std::memory_order_relaxed);
    std::size_t k = 0;
    if (samples_ && pos_ < count_) {
      if (pos_ == 0) {
        const Uint64 ticks = SDL_GetPerformanceCounter() - requested_at_;
        g_last_start_latency_ns.store(
            static_cast<std::int64_t>(ticks * 1000000000.0 / SDL_GetPerformanceFrequency()));
      }
      k = std::min(n, count_ - pos_);
      std::memcpy(out, samples_ + pos_, k * sizeof(std::int16_t));
      pos_ += k;
    }
    std::memset(out + k, 0, (n - k) * sizeof(std::int16_t));
  }

  SDL_AudioDeviceID device_ = 0;
  const std::int16_t* samples_ = nullptr;
  std::size_t count_ = 0;
  std::size_t pos_ = 0;
  Uint64 requested_at_ = 0;
};

}  // namespace

std::unique_ptr<AudioOut> MakeSdlAudioOut(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // From here the object owns the subsystem reference and gives it back.
  auto out = std::make_unique<SdlAudioOut>();
  if (!out->Open(error)) return nullptr;
  return out;
}

std::int64_t SdlAudioLastStartLatencyNs() { return g_last_start_latency_ns.load(); }
int SdlAudioBufferSamplesInUse() { return g_buffer_samples.load(std::memory_order_relaxed); }

}  // namespace qeb
