/*
 * Answers the form's two requests that can fail, for a data directory and for a sound device,
 * reporting failure as an empty path or a null pointer.
 */
#include "frontends/headless/headless.h"

#include "platform/posix/data_folder.h"

namespace qeb {
namespace {

// Plays nothing and refuses nothing.
class SilentAudio : public AudioOut {
 public:
  bool Play(const std::int16_t*, std::size_t, int) override { return true; }
  void Stop() override {}
};

}  // namespace

HeadlessPlatform::HeadlessPlatform(std::string dir) : dir_(std::move(dir)) {}

std::string HeadlessPlatform::WindowsDirectory() {
  // Lives only for this call, which needs just its state and error text.
  const DataFolder folder(dir_, /*lock=*/false);
  if (folder.state() == DataFolder::State::Unusable) {
    ShowMessage(folder.error());
    return "";
  }
  return dir_;
}

std::unique_ptr<AudioOut> HeadlessPlatform::OpenAudio(std::string& error) {
  // Read afresh on each call; error is written only on failure.
  if (!audio_failure.empty()) {
    error = audio_failure;
    return nullptr;
  }
  return std::make_unique<SilentAudio>();
}

}  // namespace qeb
