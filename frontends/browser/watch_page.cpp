#include "frontends/browser/watch_page.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/form.h"
#include "render/cp1252.h"
#include "replay/executor.h"
#include "replay/playback.h"
#include "replay/start.h"

extern "C" {
// frontends/browser/library.js
void qeb_js_title(const char* text);
}

namespace qeb {
namespace {

constexpr auto kTick = std::chrono::microseconds(30'000);
// Ticks made up in one animation frame at the most: a page that was away
// a while goes on from where it was rather than racing to catch up.
constexpr std::uint64_t kMostTicksAFrame = 8;

}  // namespace

std::string WatchPlatform::WindowsDirectory() { return FolderWithTemp(kWatchDirectory); }

std::unique_ptr<AudioOut> WatchPlatform::OpenAudio(std::string& error) {
  std::unique_ptr<AudioOut> out = WebPlatform::OpenAudio(error);
  if (!out) return nullptr;
  return std::make_unique<replay::HeldBackAudio>(std::move(out), quiet);
}

WatchPage::WatchPage(replay::Script script) : script_(std::move(script)), pace_(kTick, LoopClock::now()) {
  platform_.present = [this] {
    if (form_) upload_.Present(*form_);
  };
}

WatchPage::~WatchPage() {
  if (form_ && !form_->Closed()) form_->Close();
  playback_.reset();
  form_.reset();
  // Nothing of a watching outlasts it.
  std::error_code ec;
  std::filesystem::remove_all(kWatchDirectory, ec);
}

bool WatchPage::Start(std::string& error) {
  std::error_code ec;
  std::filesystem::remove_all(kWatchDirectory, ec);
  if (!replay::PrepareStart(script_.start, platform_.files(), platform_.WindowsDirectory(), error)) return false;
  platform_.quiet = true;
  form_ = std::make_unique<TForm1>(platform_, script_.start.seed.value_or(TRandom{}.Seed));
  playback_ = std::make_unique<replay::Playback>(*form_, script_.commands, std::cerr);
  // A damaged score file ends the game before its window shows; the
  // recording of it has nothing more to show.
  catching_up_ = !form_->Closed();
  CatchUp();
  return true;
}

// What comes before the mark runs unseen, a slice of each animation frame
// at a time, so that the page answers however long that is.
void WatchPage::CatchUp() {
  const auto until = LoopClock::now() + std::chrono::milliseconds(12);
  if (catching_up_ && !playback_->RunTo(replay::WatchStart(script_.commands), [&] { return LoopClock::now() < until; })) {
    Show();
    return;
  }
  catching_up_ = false;
  platform_.quiet = false;
  over_ = form_->Closed();
  pace_ = LoopTimer(kTick, LoopClock::now());
  Show();
}

void WatchPage::Frame() {
  if (catching_up_) {
    CatchUp();
    return;
  }
  if (paused_ || over_) return;
  const std::uint64_t due = std::min(pace_.Passed(LoopClock::now()), kMostTicksAFrame);
  for (std::uint64_t i = 0; i < due && !over_; ++i) {
    if (!playback_->Step() || form_->Closed()) over_ = true;
  }
  if (due > 0) Show();
}

bool WatchPage::Key(bool down, std::string_view code) {
  if (catching_up_) return false;
  if (code == "ArrowRight" && fast_ != down && !over_) {
    fast_ = down;
    pace_ = LoopTimer(fast_ ? kTick / replay::kWatchFast : kTick, LoopClock::now());
    Show();
    return false;
  }
  if (!down) return false;
  if (over_) return true;
  if (code == "Space") {
    paused_ = !paused_;
    if (!paused_) pace_ = LoopTimer(fast_ ? kTick / replay::kWatchFast : kTick, LoopClock::now());
    Show();
  }
  return false;
}

void WatchPage::Leave() {
  if (over_ || paused_) return;
  paused_ = true;
  Show();
}

std::string WatchPage::State() const { return form_ ? replay::StateJson(*form_) : std::string(); }

void WatchPage::Show() {
  if (!form_) return;
  std::string title = (form_->Caption.empty() ? std::string("QEB Tolvan") : Cp1252ToUtf8(form_->Caption)) + " (watching";
  if (catching_up_) title += ", catching up";
  else if (over_) title += ", ended: press a key";
  else if (paused_) title += ", paused";
  else if (fast_) title += ", 4x";
  title += ")";
  if (title != title_) {
    title_ = title;
    qeb_js_title(title_.c_str());
  }
  if (!form_->Closed() && !catching_up_) upload_.Present(*form_);
}

}  // namespace qeb
