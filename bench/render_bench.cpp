// The drawing a player waits for: a full brick pass (a brick hit or a board
// load), one frame with three capsules falling, the status panel, and the
// client area composed and scaled to 3x as the shell does before upload.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "session/frame.h"
#include "render/window.h"

namespace qeb {
namespace {

// A form on the headless platform in a private folder, with board 1 started
// and the ball in play; the folder goes when the bench ends.
class BenchForm {
 public:
  BenchForm() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qeb-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl;
    platform_ = std::make_unique<HeadlessPlatform>(dir_);
    form_ = std::make_unique<TForm1>(*platform_);
    form_->SoundOn = false;
    form_->ZZasClick();
    form_->Waiting = form_->BallHeld = false;
  }
  ~BenchForm() {
    form_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TForm1& f() { return *form_; }

 private:
  std::string dir_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<TForm1> form_;
};

void BM_DrawBricksFull(benchmark::State& state) {
  BenchForm b;
  for (auto _ : state) b.f().DrawBricks();
}
BENCHMARK(BM_DrawBricksFull);

void BM_DrawMovingObjectsThreeCapsules(benchmark::State& state) {
  BenchForm b;
  TForm1& f = b.f();
  f.Capsules[1] = {2, 80, 3, true};
  f.Capsules[2] = {6, 110, 1, true};  // over the emblem: the repair copy too
  f.Capsules[3] = {10, 140, 2, true};
  f.PrevBallX = 40;
  f.PrevBallY = 120;
  f.BallX = 44;
  f.BallY = 116;
  for (auto _ : state) f.DrawMovingObjects();
}
BENCHMARK(BM_DrawMovingObjectsThreeCapsules);

void BM_DrawStatusPanel(benchmark::State& state) {
  BenchForm b;
  b.f().Score = 123456;
  b.f().NetSeconds = 17;
  for (auto _ : state) b.f().DrawStatusPanel();
}
BENCHMARK(BM_DrawStatusPanel);

// Nearest-neighbour at a whole scale, row by row: each source row is
// widened once and the widened row copied scale - 1 more times.
void ScaleNearest(const Bitmap& src, int scale, std::vector<std::uint32_t>& out) {
  const int w = src.Width() * scale;
  const auto& px = src.Pixels();
  for (int y = 0; y < src.Height(); ++y) {
    std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * scale * w;
    const TColor* s = px.data() + static_cast<std::size_t>(y) * src.Width();
    for (int x = 0; x < src.Width(); ++x)
      for (int k = 0; k < scale; ++k) row[x * scale + k] = s[x];
    for (int k = 1; k < scale; ++k) std::copy(row, row + w, row + static_cast<std::size_t>(k) * w);
  }
}

void ComposeAndScale(benchmark::State& state, int page) {
  BenchForm b;
  TForm1& f = b.f();
  f.Notebook1.PageIndex = page;
  f.SensorLabel1.Hover = true;
  Bitmap client;
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(672) * 777);
  for (auto _ : state) {
    ComposeClientArea(f, client);
    ScaleNearest(client, 3, screen);
    benchmark::DoNotOptimize(screen.data());
  }
}
void BM_ComposeAndScale3xGamePage(benchmark::State& state) { ComposeAndScale(state, 0); }
void BM_ComposeAndScale3xTitlePage(benchmark::State& state) { ComposeAndScale(state, 1); }
BENCHMARK(BM_ComposeAndScale3xGamePage);
BENCHMARK(BM_ComposeAndScale3xTitlePage);

}  // namespace
}  // namespace qeb

namespace qeb {
namespace {

// What the window's picture costs per frame of play: the ball, the paddle
// and range(1) capsules move, the frame is drawn, and the client area is put
// into a window's pixels at scale range(0) the way the desktop does it.
class FramePresenter {
 public:
  explicit FramePresenter(int scale)
      : placement_{scale, 0, 0},
        pitch_(kClientWidth * scale),
        window_(static_cast<std::size_t>(pitch_) * kClientHeight * scale) {}
  void Present(TForm1& f) {
    for (const TRect& r : picture_.Update(f)) ScaleInto(picture_.Picture(), r, placement_, window_.data(), pitch_ * 4);
    benchmark::DoNotOptimize(window_.data());
  }

 private:
  Placement placement_;
  int pitch_;
  std::vector<std::uint32_t> window_;
  ClientPicture picture_;
};

void BM_Frame(benchmark::State& state) {
  BenchForm b;
  TForm1& f = b.f();
  const int capsules = static_cast<int>(state.range(1));
  for (int i = 1; i <= capsules; ++i) {
    f.Capsules[i] = {static_cast<std::uint8_t>(1 + i % 5), 40 + 13 * i, static_cast<std::uint8_t>(i), true};
  }
  FramePresenter presenter(static_cast<int>(state.range(0)));
  presenter.Present(f);
  int dx = 4, dy = 4, dp = 9;
  for (auto _ : state) {
    f.PrevBallX = f.BallX;
    f.PrevBallY = f.BallY;
    if (f.BallX + dx < 20 || f.BallX + dx > 200) dx = -dx;
    if (f.BallY + dy < 60 || f.BallY + dy > 180) dy = -dy;
    f.BallX += dx;
    f.BallY += dy;
    if (f.PaddleX + dp < 0 || f.PaddleX + dp > 160) dp = -dp;
    f.PaddleX += dp;
    for (int i = 1; i <= capsules; ++i) {
      TCapsule& cap = f.Capsules[i];
      cap.Y = cap.Y + 3 > 175 ? 40 : cap.Y + 3;
    }
    f.DrawMovingObjects();
    presenter.Present(f);
  }
}
BENCHMARK(BM_Frame)->ArgNames({"scale", "capsules"})->ArgsProduct({{1, 3, 8}, {0, 10}});

}  // namespace
}  // namespace qeb
