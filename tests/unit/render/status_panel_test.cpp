// The status panel: marker row, lives bar, score, sound icon, net seconds.
#include <string>

#include "render/glyphs.h"
#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

class StatusPanelTest : public PatternFixture {
 protected:
  void SetUp() override {
    PatternFixture::SetUp();
    f().DrawPanelBackground();
  }
  const Bitmap& ind() { return f().Ind.Picture; }
  // What the panel background shows at (x, y): the atlas 11 rows further down.
  ::testing::AssertionResult ShowsBackground(TRect r) {
    const int shift = kPanelBackground.Top;
    return ShowsAtlas(f().Ind, f().Pic, {r.Left, r.Top + shift, r.Right, r.Bottom + shift}, r.Left, r.Top);
  }
};

TEST_F(StatusPanelTest, BackgroundLosesOnlyItsLastRow) {
  EXPECT_TRUE(ShowsBackground({0, 0, 224, 50}));
}

TEST_F(StatusPanelTest, MarkersLightTheBoardsReached) {
  struct Case {
    int level;
    int litUpTo;  // icons 1..litUpTo are lit
    bool boss;
  };
  const Case cases[] = {{1, 1, false}, {6, 6, false}, {7, 7, false}, {12, 12, false}, {13, 12, true}, {20, 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "board " << c.level);
    // A later board's markers must go when a new game starts on board 1.
    f().Board.Level = 20;
    f().DrawLevelMarkers();
    f().Board.Level = static_cast<std::uint8_t>(c.level);
    f().DrawLevelMarkers();
    for (int k = 1; k <= kZodiacBoards; ++k) {
      const TRect icon = kLevelMarkers[k];
      const TRect dest = {icon.Left, 35, icon.Right, 45};
      if (k <= c.litUpTo) {
        EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, icon, dest.Left, 35)) << "icon " << k;
      } else {
        EXPECT_TRUE(ShowsBackground(dest)) << "icon " << k;
      }
    }
    if (c.boss) {
      EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, kBossMarker, 99, 32));
    } else {
      EXPECT_TRUE(ShowsBackground({99, 32, 126, 48}));
    }
  }
}

TEST_F(StatusPanelTest, LivesBarOneMarkPerLife) {
  struct Case {
    int lives;
    int barRight;  // first panel x past the bar
  };
  const Case cases[] = {{0, 3}, {1, 8}, {3, 18}, {11, 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lives << " lives");
    f().Board.Lives = 11;
    f().DrawStatusPanel();
    f().Board.Lives = static_cast<std::uint8_t>(c.lives);
    f().DrawStatusPanel();
    const TRect bar = LivesBar(kLivesBarMarks), box = kLivesBoxBackground;
    EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, {bar.Left, bar.Top, bar.Left + (c.barRight - 3), bar.Bottom}, 3, 4));
    // The rest of the lives box is its plain background again.
    EXPECT_TRUE(
        ShowsAtlas(f().Ind, f().Pic, {box.Left + (c.barRight - 2), box.Top, box.Right, box.Bottom}, c.barRight, 3));
    EXPECT_TRUE(ShowsBackground({2, 3, 3, 25}));
  }
}

TEST_F(StatusPanelTest, LivesBarPastTheAtlasEdgeCopiesOnlyWhatTheAtlasHolds) {
  f().Ind.Picture.FillRect({0, 0, 224, 30}, kMarker);
  f().Board.Lives = 30;  // source (227, 33)-(377, 53), seven columns past the atlas
  f().DrawStatusPanel();
  // The sound icon and the net box are drawn over the bar afterwards; the
  // rest of it, out to panel x 145, comes from the atlas.
  EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, {227, 33, 289, 53}, 3, 4));
  EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, {351, 33, 370, 53}, 127, 4));
  EXPECT_TRUE(AllPixels(ind(), {146, 4, 153, 24}, kMarker));
  // The lives box patch ends at x 58: with fewer lives again, the bar's
  // pixels right of it stay.
  f().Board.Lives = 3;
  f().DrawStatusPanel();
  EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, {284, 33, 289, 53}, 60, 4));
}

// The score or net text as the panel should show it: the background patch
// with white bold letters over it and nothing else.
Bitmap Expected(const TImage& pic, TRect patch, int destLeft, int destTop, int textX, int textY,
                const std::string& text) {
  Bitmap b(patch.Width(), patch.Height());
  TCanvas c(b);
  c.CopyRect({0, 0, patch.Width(), patch.Height()}, pic.Picture, patch);
  if (!text.empty()) GameGlyphs().Draw(b, textX - destLeft, textY - destTop, text, 0xFFFFFF, true);
  return b;
}

Bitmap Cut(const Bitmap& src, TRect r) {
  Bitmap b(r.Width(), r.Height());
  TCanvas c(b);
  c.CopyRect({0, 0, r.Width(), r.Height()}, src, r);
  return b;
}

TEST_F(StatusPanelTest, ScoreHasLeadingZerosToSixDigits) {
  struct Case {
    int score;
    const char* text;
  };
  const Case cases[] = {{0, "000000"}, {7, "000007"}, {1234, "001234"}, {999999, "999999"}, {1000000, "1000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    f().Score = 888888;  // the old number must not show through
    f().DrawStatusPanel();
    f().Score = c.score;
    f().DrawStatusPanel();
    EXPECT_TRUE(SamePixels(Expected(f().Pic, kScoreBoxBackground, 160, 10, 170, 10, c.text),
                           Cut(ind(), {160, 10, 222, 23})));
  }
  EXPECT_EQ(f().Ind.Canvas.Brush.Style(), TBrushStyle::bsSolid);
}

TEST_F(StatusPanelTest, NetSecondsShowWhileTheNetHoldsAndGoAtZero) {
  struct Case {
    int seconds;
    const char* text;
  };
  const Case cases[] = {{25, "25"}, {9, "9"}, {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    f().NetSeconds = 25;
    f().DrawStatusPanel();
    f().NetSeconds = static_cast<std::uint8_t>(c.seconds);
    f().DrawStatusPanel();
    EXPECT_TRUE(SamePixels(Expected(f().Pic, kNetBoxBackground, 97, 6, 105, 10, c.text), Cut(ind(), {97, 6, 127, 22})));
  }
}

TEST_F(StatusPanelTest, SoundIconFollowsTheSetting) {
  for (bool on : {true, false, true}) {
    f().SoundOn = on;
    f().DrawStatusPanel();
    EXPECT_TRUE(ShowsAtlas(f().Ind, f().Pic, on ? kSoundOnIcon : kSoundOffIcon, 65, 6))
        << (on ? "on" : "off");
  }
}

}  // namespace
}  // namespace qeb::test
