// The ball over the emblem. Each frame the game puts the emblem back and
// then erases the old ball with a black disc, so the emblem must be black
// wherever that disc can show: between the strokes, and in the band round
// the edge where the last disc of a ball that leaves the emblem stays.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "render/atlas_layout.h"
#include "render/images.h"
#include "tests/unit/test_support.h"
#include "replay/executor.h"
#include "replay/script.h"

namespace qeb {
namespace {

constexpr TPoint kEmblemAt{86, 100};  // where the emblem lies on Pad

// The test the frame makes before it repairs the emblem for the old ball.
bool RepairsFor(int x, int y) { return x + 8 >= 86 && x <= 137 && y + 8 >= 100 && y <= 148; }

// Every pixel of the emblem that the erase of a ball leaving it can cover:
// the ball's last place inside the repair test, one diagonal step of 4, 5
// or 6 before a place outside it, drawn with the canvas's own disc.
Bitmap LastDiscs() {
  Bitmap pad(kPadWidth, kPadHeight, clWhite);
  TCanvas c(pad);
  c.Pen.Color = clBlack;
  c.Brush.SetColor(clBlack);
  for (int step : {4, 5, 6})
    for (int y = 92; y <= 148; ++y)
      for (int x = 78; x <= 137; ++x)
        for (int dx : {-step, step})
          for (int dy : {-step, step})
            if (!RepairsFor(x + dx, y + dy)) c.Ellipse(x, y, x + 8, y + 8);
  return pad;
}

// Inside the ring the emblem is black but for the strokes.
TEST(EmblemErase, BlackBetweenTheStrokes) {
  const Bitmap atlas = LoadAtlas();
  for (int board = 1; board <= kZodiacBoards; ++board) {
    SCOPED_TRACE(board);
    const TRect e = Emblems(kEmblemPlaces[board].X, kEmblemPlaces[board].Y);
    int inside = 0, black = 0;
    for (int y = 0; y < 47; ++y)
      for (int x = 0; x < 50; ++x) {
        const int dx = x - 25, dy = y - 23;
        if (dx * dx + dy * dy > 13 * 13) continue;
        ++inside;
        black += atlas.Pixel(e.Left + x, e.Top + y) == clBlack;
      }
    EXPECT_GT(black, inside / 3);
  }
}

TEST(EmblemErase, TheLastDiscOfALeavingBallFallsOnBlack) {
  const Bitmap atlas = LoadAtlas();
  const Bitmap discs = LastDiscs();
  int reach = 0;
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 50; ++x) reach += discs.Pixel(kEmblemAt.X + x, kEmblemAt.Y + y) == clBlack;
  ASSERT_GT(reach, 600);  // the band round all four edges
  for (int board = 1; board <= kZodiacBoards; ++board) {
    SCOPED_TRACE(board);
    const TRect e = Emblems(kEmblemPlaces[board].X, kEmblemPlaces[board].Y);
    int inked = 0;
    for (int y = 0; y < 47; ++y)
      for (int x = 0; x < 50; ++x)
        if (discs.Pixel(kEmblemAt.X + x, kEmblemAt.Y + y) == clBlack) inked += atlas.Pixel(e.Left + x, e.Top + y) != clBlack;
    EXPECT_EQ(inked, 0);
  }
}

// The whole recorded game, looked at after every tick on boards 1 to 12:
// inside the emblem, the playfield shows the emblem as the atlas holds it
// but for the ball, the capsules, and the erase of the ball's last place
// where it has just crossed a stroke (the emblem is black everywhere else,
// so that disc shows nowhere else). A disc left from an earlier frame, or
// a disc on the emblem's black, is a trace.
TEST(EmblemErase, NoTraceInAnyFrameOfTheGoldenGame) {
  std::string text, why;
  ASSERT_TRUE(replay::ReadScriptFile(std::string(QEB_SOURCE_DIR) + "/tests/replay/golden/whole_game.replay", text, why))
      << why;
  const replay::Script script = replay::ParseScript(text);
  ASSERT_TRUE(script.errors.empty());
  const Bitmap atlas = LoadAtlas();

  test::TempDir dir;
  HeadlessPlatform platform(dir.path());
  platform.KeepLines = false;
  TForm1 form(platform, script.start.seed.value_or(TRandom{}.Seed));
  std::ostringstream sink;
  replay::Executor executor(form, sink, sink);

  long frames = 0, crossed = 0, bitten = 0, traces = 0;
  std::string first_trace;
  executor.AfterTick = [&] {
    if (form.Notebook1.PageIndex != kGamePage || form.Board.Level > kZodiacBoards || form.NameEntry) return;
    ++frames;
    const TRect e = Emblems(form.EmblemX, form.EmblemY);
    const Bitmap& pad = form.Pad.Picture;
    auto in_box = [](int x, int y, int left, int top, int w, int h) {
      return x >= left && x < left + w && y >= top && y < top + h;
    };
    bool bite = false;
    for (int y = 0; y < 47; ++y)
      for (int x = 0; x < 50; ++x) {
        const int px = kEmblemAt.X + x, py = kEmblemAt.Y + y;
        const TColor shown = pad.Pixel(px, py), plain = atlas.Pixel(e.Left + x, e.Top + y);
        if (shown == plain || in_box(px, py, form.BallX, form.BallY, 8, 8)) continue;
        bool capsule = false;
        for (int s = 1; s <= kCapsuleSlots; ++s) {
          const TCapsule& k = form.Capsules[s];
          capsule = capsule || (k.Active && in_box(px, py, 20 * k.Column - 16, k.Y, 15, 10));
        }
        if (capsule) continue;
        if (shown == clBlack && plain != clBlack && in_box(px, py, form.PrevBallX, form.PrevBallY, 8, 8) &&
            RepairsFor(form.PrevBallX, form.PrevBallY)) {
          bite = true;
          continue;
        }
        if (traces++ == 0)
          first_trace = "board " + std::to_string(form.Board.Level) + ", frame " + std::to_string(frames) +
                        ", pixel " + std::to_string(x) + "," + std::to_string(y) + " of the emblem";
      }
    crossed += RepairsFor(form.PrevBallX, form.PrevBallY);
    bitten += bite;
  };
  for (const replay::Command& c : script.commands)
    if (!executor.Run(c)) break;

  RecordProperty("frames", std::to_string(frames) + " looked at, " + std::to_string(crossed) +
                               " with the ball over the emblem, " + std::to_string(bitten) + " with a bite in a stroke");
  EXPECT_GT(frames, 20000);
  EXPECT_GT(crossed, 1000);  // the ball crosses the emblems often
  EXPECT_EQ(traces, 0) << first_trace;
  // The erase shows in a stroke only while the ball is over the emblem.
  EXPECT_LT(bitten, crossed);
}

}  // namespace
}  // namespace qeb
