// The client area as the player sees it: the game page's two images, or the
// title page with its visible hover labels over it.
#include <functional>
#include <vector>

#include "render/glyphs.h"
#include "render/window.h"
#include "tests/unit/render_support.h"

namespace qeb::test {
namespace {

// Checks the composed client area pixel by pixel, first as a one-off picture and then as one kept
// up to date. Each test sets fields or fills images on the fixture's form, has ComposeClientArea
// draw them into a bitmap, and compares that with the source images, a flat marker colour or the
// label bounds. The later fixture holds a ClientPicture across a run of steps and uses the same
// full composition as its reference, so its steps depend on their order.
class WindowTest : public FormFixture {
 protected:
  Bitmap Compose() {
    Bitmap out;
    ComposeClientArea(f(), out);
    return out;
  }
};

TEST_F(WindowTest, GamePageShowsThePlayfieldAboveThePanel) {
  PatternImage(f().Pad);
  PatternImage(f().Ind);
  f().Notebook1.PageIndex = 0;
  const Bitmap out = Compose();
  ASSERT_EQ(out.Width(), 224);
  ASSERT_EQ(out.Height(), 259);
  // Both images carry the same pattern, each counted from its own origin, so the seam is tested
  // too: at (0, 209) the panel's row 0 must show, 0x800000, where a playfield row 209 would be
  // 0x8000D1.
  for (int y = 0; y < 259; ++y)
    for (int x = 0; x < 224; ++x)
      ASSERT_EQ(out.Pixel(x, y), y < 209 ? f().Pad.Picture.Pixel(x, y) : f().Ind.Picture.Pixel(x, y - 209))
          << x << ", " << y;
}

struct LabelCase {
  const char* name;
  // A pointer to member, so the table can name a label without a form; f().*c.label picks it from
  // the fixture's form.
  TSensorLabel TForm1::*label;
  TColor own, hover;
};

TEST_F(WindowTest, LabelsShowTheirOwnOrHoverColourOverTheUntouchedPage) {
  const LabelCase cases[] = {
      {"START", &TForm1::SensorLabel1, 0x000080, 0xFF0000},
      {"scores", &TForm1::SensorLabel2, 0x000080, 0xFF0000},
      {"web", &TForm1::SensorLabel3, 0x0000FF, 0x80FFFF},
      {"mail", &TForm1::SensorLabel4, 0x0000FF, 0x80FFFF},
  };
  // A flat page in a colour no label uses lets each pixel in a label be counted as either letter
  // or page.
  f().Zzas.Picture.Fill(kMarker);
  for (const LabelCase& c : cases) {
    for (bool hover : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (hover ? " hovered" : ""));
      TSensorLabel& l = f().*c.label;
      l.Hover = hover;
      const Bitmap out = Compose();
      // Reset before the next round, or this label would still be hovered while the others are
      // composed.
      l.Hover = false;
      const TRect r = LabelBounds(l);
      const int letters = CountColour(out, r, hover ? c.hover : c.own);
      // Without this, a label that drew nothing would pass the two counts below.
      EXPECT_GT(letters, 0);
      EXPECT_EQ(CountColour(out, r, hover ? c.own : c.hover), 0);
      // No background: every pixel that is not a letter is the page's.
      EXPECT_EQ(letters + CountColour(out, r, kMarker), r.Width() * r.Height());
    }
  }
}

TEST_F(WindowTest, LabelPlacesAndSizes) {
  const GlyphTable& glyphs = GameGlyphs();
  f().ShowScores = false;
  f().ApplyLabelRule();
  EXPECT_EQ(LabelBounds(f().SensorLabel1), (TRect{51, 229, 51 + glyphs.Width("START", true), 242}));
  EXPECT_EQ(LabelBounds(f().SensorLabel2), (TRect{126, 229, 169, 242}));  // fixed, whatever the caption
  EXPECT_EQ(LabelBounds(f().SensorLabel3), (TRect{12, 176, 12 + glyphs.Width(QEB_WEB_ADDRESS, false), 189}));
  EXPECT_EQ(LabelBounds(f().SensorLabel4), (TRect{114, 176, 114 + glyphs.Width(QEB_MAIL_ADDRESS, false), 189}));
}

TEST_F(WindowTest, ScoresLabelCaptionIsCentred) {
  f().Zzas.Picture.Fill(kMarker);
  for (bool scores : {false, true}) {
    SCOPED_TRACE(scores ? "HELP" : "TOP-7");
    f().ShowScores = scores;
    f().ApplyLabelRule();
    const Bitmap out = Compose();
    // Starts inside out, so a caption with no pixel in the label colour leaves right below left
    // and fails the check after the scan. Column 168 is the last one inside the label, as 169 is
    // excluded: letters from 130 to 163 would give margins of 4 and 5.
    int left = 224, right = -1;
    for (int y = 229; y < 242; ++y)
      for (int x = 126; x < 169; ++x)
        if (out.Pixel(x, y) == 0x000080) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, left);
    // Equal margins, give or take the glyphs' own side bearings.
    EXPECT_NEAR(left - 126, 168 - right, 3);
  }
}

TEST_F(WindowTest, HiddenLabelsAreNeitherDrawnNorHit) {
  f().Zzas.Picture.Fill(kMarker);
  f().ShowScores = true;
  f().ApplyLabelRule();
  const Bitmap out = Compose();
  // The full width of the addresses' band is checked, so letters drawn outside the labels' usual
  // bounds would show as well.
  EXPECT_TRUE(AllPixels(out, {0, 176, 224, 189}, kMarker));
  for (const TSensorLabel* l : {&f().SensorLabel3, &f().SensorLabel4}) {
    const TRect r = LabelBounds(*l);
    EXPECT_EQ(r.Width() * r.Height(), 0);
  }
}

// The picture kept from recorded changes must be, after every step, the
// client area composed afresh, and must name every pixel that changed.
class ClientPictureTest : public FormFixture {
 protected:
  // The assertions return from Step only, so a failed step does not stop the ones after it.
  void Step(const char* what, const std::function<void()>& step) {
    SCOPED_TRACE(what);
    step();
    // Copied before Update, which brings the kept picture up to date; afterwards the old pixels
    // would be gone.
    const Bitmap before = picture.Picture();
    const std::vector<TRect> rects = picture.Update(f());
    Bitmap want;
    ComposeClientArea(f(), want);
    ASSERT_EQ(FirstDifference(picture.Picture(), want), "");
    // On the first step the kept picture does not have the window's size yet, so there are no old
    // pixels to compare.
    if (before.Width() != want.Width()) return;
    for (int y = 0; y < want.Height(); ++y) {
      for (int x = 0; x < want.Width(); ++x) {
        if (before.Pixel(x, y) == want.Pixel(x, y)) continue;
        // Checked one way only: a rectangle may cover pixels that stayed the same, but a changed
        // pixel outside them all fails.
        ASSERT_TRUE(InAny(rects, x, y)) << "(" << x << ", " << y << ") changed unnamed";
      }
    }
  }
  ClientPicture picture;
};

TEST_F(ClientPictureTest, FollowsTheTitlePageThePlayAndThePageChanges) {
  TForm1& g = f();
  Step("first", [] {});
  EXPECT_EQ(picture.Update(g), std::vector<TRect>{}) << "nothing changed, nothing to show";
  // Only a field changes here and nothing is drawn on the page, so Update has to notice the
  // label's state by itself.
  Step("hover START", [&] { g.SensorLabel1.Hover = true; });
  Step("hover off", [&] { g.SensorLabel1.Hover = false; });
  Step("the scores caption", [&] {
    g.ShowScores = !g.ShowScores;
    g.ApplyLabelRule();
  });
  Step("the addresses hidden", [&] { g.SensorLabel3.Visible = g.SensorLabel4.Visible = false; });
  Step("the page redrawn under the labels", [&] { g.DrawTitleBackground(); });
  Step("board 1", [&] { g.ZZasClick(); });
  for (int i = 0; i < 12; ++i) {
    Step("a frame", [&] {
      // The old place is saved before the move, which keeps PrevBall one step of (5, -7) behind
      // the ball. Over the twelve frames the ball goes 60 right and 84 up, and the paddle 108
      // right.
      g.PrevBallX = g.BallX;
      g.PrevBallY = g.BallY;
      g.BallX += 5;
      g.BallY -= 7;
      g.PaddleX += 9;
      g.DrawMovingObjects();
    });
  }
  // Panel and bricks are redrawn in one step, so a single Update has to account for both.
  Step("a brick hit", [&] {
    g.Board.Cells[CellIndex(3, 2)] = 0;
    g.Score += 40;
    g.DrawStatusPanel();
    g.DrawBricks();
  });
  Step("back to the title page", [&] { g.Notebook1.PageIndex = kTitlePage; });
  // The page is unchanged since the last step, yet after Forget the next Update must name the
  // whole client area instead of nothing.
  picture.Forget();
  EXPECT_EQ(picture.Update(g), (std::vector<TRect>{{0, 0, kClientWidth, kClientHeight}}));
}

}  // namespace
}  // namespace qeb::test
