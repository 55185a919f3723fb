#include "frontends/desktop/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <cstring>
#include <optional>
#include <vector>

namespace qeb {
namespace {

std::atomic<std::int64_t> g_last_start_latency_ns{-1};

class SdlAudioOut;
// The game's thread only: how many SdlSoundHandlers live, and the voices
// whose plays wait for the outermost to end.
int g_handler_depth = 0;
std::vector<SdlAudioOut*> g_waiting;
std::atomic<int> g_buffer_samples{0};

// Drivers whose device thread is SDL's own loop, which calls back for every
// buffer even while the device is paused. There the callback may sleep
// through silence: the loop simply waits for it. Drivers that call back
// from a sound server's thread (PipeWire, JACK) must never be held up, and
// play silence as before.
bool CallbackMaySleep(const char* driver) {
  static constexpr const char* kOwnLoop[] = {"disk", "dummy", "pulseaudio", "alsa", "dsp", "sndio"};
  if (!driver) return false;
  return std::any_of(std::begin(kOwnLoop), std::end(kOwnLoop), [driver](const char* d) { return std::strcmp(d, driver) == 0; });
}

// One voice. The game thread hands over a stretch of samples; SDL's audio
// thread copies it out buffer by buffer and plays silence once it is done.
// The stretch is the only state the two threads share, and it is only
// touched under mutex_ (not the device's own lock, which SDL holds while
// the callback sleeps).
//
// A voice never stops dead: its last kSdlFadeSamples fade to silence,
// whether the stretch ends there or a new play or a stop cuts it short.
// A cut voice plays on through its fade and the new stretch follows it,
// 2 ms later; one that has not sounded yet is simply replaced.
//
// A device that is silent still wakes for every buffer, 43 times a second,
// and pausing it does not stop that. So once silence has lasted a while the
// callback waits for the next Play (or the close) instead of returning: the
// device thread sleeps, the device runs dry of silence it would not have
// sounded anyway, and the next sound goes out in the very next buffer.
class SdlAudioOut : public AudioOut {
 public:
  ~SdlAudioOut() override {
    std::erase(g_waiting, this);
    if (device_ != 0) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
      }
      wake_.notify_one();
      SDL_CloseAudioDevice(device_);  // waits for the callback
    }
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
    may_sleep_ = CallbackMaySleep(SDL_GetCurrentAudioDriver());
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
    Ask({samples, count});
    return true;
  }

  void Stop() override { Ask({nullptr, 0}); }

  // The last play or stop asked for in the handler: the one that counts,
  // since each cuts off whatever the one before it started.
  void HandOver() {
    if (!waiting_) return;
    const Request r = *waiting_;
    waiting_.reset();
    Do(r);
  }

 private:
  static constexpr int kRate = 22050;
  static constexpr std::size_t kFade = kSdlFadeSamples;
  // Silence after a sound before the callback sleeps: two buffers, about
  // 46 ms, as many as ALSA and PulseAudio keep queued, so the device has
  // played out everything before it runs dry.
  static constexpr int kSilentBuffersBeforeSleep = 2;

  // A play, or a stop when samples is null.
  struct Request {
    const std::int16_t* samples;
    std::size_t count;
  };

  void Ask(Request r) {
    if (g_handler_depth == 0) {
      Do(r);
      return;
    }
    if (!waiting_) g_waiting.push_back(this);
    waiting_ = r;
  }

  void Do(Request r) {
    if (r.samples) {
      StartPlay(r.samples, r.count);
    } else {
      StopNow();
    }
  }

  void StartPlay(const std::int16_t* samples, std::size_t count) {
    g_last_start_latency_ns.store(-1);
    const Uint64 now = SDL_GetPerformanceCounter();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (Cut()) {
        next_ = samples;
        next_count_ = count;
      } else {
        Start(samples, count);
      }
      requested_at_ = now;
    }
    wake_.notify_one();
  }

  void StopNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = nullptr;
    if (!Cut()) samples_ = nullptr;
  }

  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    static_cast<SdlAudioOut*>(self)->Fill(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(len) / sizeof(std::int16_t));
  }

  bool Voicing() const { return samples_ && pos_ < end_; }
  bool Sounding() const { return Voicing() || next_; }

  void Start(const std::int16_t* samples, std::size_t count) {
    samples_ = samples;
    pos_ = 0;
    end_ = count;
  }

  // Lets a voice that has begun to sound fade out from where the device has
  // got to; false when there is none to fade (nothing handed out yet, or
  // nothing left).
  bool Cut() {
    if (!Voicing() || pos_ == 0) return false;
    end_ = std::min(end_, pos_ + kFade);
    return true;
  }

  // Sample i of the stretch, on the fade to silence at end_.
  std::int16_t Faded(std::size_t i) const {
    const std::size_t left = end_ - i;
    if (left >= kFade) return samples_[i];
    return static_cast<std::int16_t>(samples_[i] * static_cast<int>(left) / static_cast<int>(kFade));
  }

  void Fill(std::int16_t* out, std::size_t n) {
    g_buffer_samples.store(static_cast<int>(n), std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(mutex_);
    if (may_sleep_ && silent_buffers_ >= kSilentBuffersBeforeSleep) {
      wake_.wait(lock, [this] { return closing_ || Sounding(); });
    }
    std::size_t k = 0;
    while (k < n && Sounding()) {
      if (!Voicing()) {
        // The cut voice has faded out: the stretch asked for last follows.
        Start(next_, next_count_);
        next_ = nullptr;
      }
      if (pos_ == 0) {
        const Uint64 ticks = SDL_GetPerformanceCounter() - requested_at_;
        g_last_start_latency_ns.store(
            static_cast<std::int64_t>(ticks * 1000000000.0 / SDL_GetPerformanceFrequency()));
      }
      const std::size_t m = std::min(n - k, end_ - pos_);
      // Up to the fade the samples go out as they are.
      const std::size_t fade_from = end_ >= kFade ? end_ - kFade + 1 : 0;
      const std::size_t whole = fade_from > pos_ ? std::min(m, fade_from - pos_) : 0;
      std::memcpy(out + k, samples_ + pos_, whole * sizeof(std::int16_t));
      for (std::size_t j = whole; j < m; ++j) out[k + j] = Faded(pos_ + j);
      pos_ += m;
      k += m;
    }
    if (k > 0) {
      silent_buffers_ = 0;
    } else if (silent_buffers_ < kSilentBuffersBeforeSleep) {
      ++silent_buffers_;
    }
    std::memset(out + k, 0, (n - k) * sizeof(std::int16_t));
  }

  SDL_AudioDeviceID device_ = 0;
  bool may_sleep_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool closing_ = false;
  int silent_buffers_ = 0;
  // The voice: samples_[pos_] is the next to go out, end_ where it has
  // faded to silence.
  const std::int16_t* samples_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // The stretch that follows once a cut voice has faded out.
  const std::int16_t* next_ = nullptr;
  std::size_t next_count_ = 0;
  Uint64 requested_at_ = 0;
  // Game thread only: what this handler asked for last, not handed over yet.
  std::optional<Request> waiting_;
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

SdlSoundHandler::SdlSoundHandler() { ++g_handler_depth; }

SdlSoundHandler::~SdlSoundHandler() {
  if (--g_handler_depth == 0) HandOverNow();
}

void SdlSoundHandler::HandOverNow() {
  const std::vector<SdlAudioOut*> waiting = std::move(g_waiting);
  g_waiting.clear();
  for (SdlAudioOut* out : waiting) out->HandOver();
}

std::int64_t SdlAudioLastStartLatencyNs() { return g_last_start_latency_ns.load(); }
int SdlAudioBufferSamplesInUse() { return g_buffer_samples.load(std::memory_order_relaxed); }

}  // namespace qeb
