#include <gtest/gtest.h>

#include <algorithm>

#include "session/mouse.h"
#include "render/window.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

TPoint Middle(const TSensorLabel& l) {
  const TRect r = LabelBounds(l);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class SessionMouse : public test::FormFixture {
 protected:
  bool Has(const std::string& line) const {
    return std::find(platform->lines.begin(), platform->lines.end(), line) != platform->lines.end();
  }
  void Click(LabelPointer& p, TPoint at) {
    p.MovedTo(at);
    p.ButtonDown(1);
    p.ButtonUp(1);
    p.Update();
  }
};

TEST(SessionMouseMapping, WindowPixelsToClientPixels) {
  const struct {
    int x, y;
    Placement p;
    TPoint client;
  } cases[] = {
      {0, 0, {3, 0, 0}, {0, 0}},         {2, 2, {3, 0, 0}, {0, 0}},
      {3, 3, {3, 0, 0}, {1, 1}},         {671, 776, {3, 0, 0}, {223, 258}},
      {100, 200, {1, 0, 0}, {100, 200}}, {-1, -1, {3, 0, 0}, {-1, -1}},
      // A window made larger than asked: the picture sits in its middle.
      {10, 20, {2, 10, 20}, {0, 0}},     {9, 19, {2, 10, 20}, {-1, -1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToClient(c.x, c.y, c.p), c.client) << c.x << "," << c.y;
  }
}

TEST_F(SessionMouse, HoverFollowsThePointerOverVisibleLabels) {
  LabelPointer p(f());
  const TRect start = LabelBounds(f().SensorLabel1);
  const struct {
    TPoint at;
    int label;
  } cases[] = {
      {{start.Left, start.Top}, 1},
      {{start.Right - 1, start.Bottom - 1}, 1},
      {{start.Right, start.Top}, 0},  // the right and bottom edges are outside
      {{start.Left, start.Bottom}, 0},
      {{start.Left - 1, start.Top}, 0},
      {Middle(f().SensorLabel2), 2},
      {Middle(f().SensorLabel3), 3},
      {Middle(f().SensorLabel4), 4},
      {{5, 5}, 0},
  };
  for (const auto& c : cases) {
    p.MovedTo(c.at);
    EXPECT_EQ(p.Update(), c.label != 0) << c.at.X << "," << c.at.Y;
    EXPECT_EQ(f().SensorLabel1.Hover, c.label == 1);
    EXPECT_EQ(f().SensorLabel2.Hover, c.label == 2);
    EXPECT_EQ(f().SensorLabel3.Hover, c.label == 3);
    EXPECT_EQ(f().SensorLabel4.Hover, c.label == 4);
  }
  // A hidden label is neither lit nor hit.
  f().SensorLabel3.Visible = false;
  p.MovedTo(Middle(f().SensorLabel3));
  EXPECT_FALSE(p.Update());
  EXPECT_FALSE(f().SensorLabel3.Hover);
  // Leaving the window puts every label out.
  p.MovedTo(Middle(f().SensorLabel1));
  EXPECT_TRUE(p.Update());
  p.Left();
  EXPECT_FALSE(p.Update());
  EXPECT_FALSE(f().SensorLabel1.Hover);
}

TEST_F(SessionMouse, ClickOnStartBeginsAGameAndPutsTheLabelOut) {
  LabelPointer p(f());
  Click(p, Middle(f().SensorLabel1));
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_EQ(f().Board.Level, 1);
  // The pointer did not move, but the title page is gone.
  EXPECT_FALSE(f().SensorLabel1.Hover);
  // On the game page the labels are not there to click.
  Click(p, Middle(f().SensorLabel1));
  Click(p, Middle(f().SensorLabel3));
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
  EXPECT_FALSE(Has("open " QEB_WEB_ADDRESS));
}

TEST_F(SessionMouse, AClickNeedsPressAndReleaseOnTheSameLabel) {
  LabelPointer p(f());
  // Pressed on START, released beside it: no game.
  p.MovedTo(Middle(f().SensorLabel1));
  p.ButtonDown(1);
  p.MovedTo({5, 5});
  p.ButtonUp(1);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
  // Pressed beside it, released on it: no game either.
  p.ButtonDown(1);
  p.MovedTo(Middle(f().SensorLabel1));
  p.ButtonUp(1);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
  // Only the left button clicks.
  p.ButtonDown(3);
  p.ButtonUp(3);
  EXPECT_EQ(f().Notebook1.PageIndex, 1);
  p.ButtonDown(1);
  p.ButtonUp(1);
  EXPECT_EQ(f().Notebook1.PageIndex, 0);
}

TEST_F(SessionMouse, AddressLabelsOpenTheirAddresses) {
  LabelPointer p(f());
  Click(p, Middle(f().SensorLabel3));
  EXPECT_TRUE(Has("open " QEB_WEB_ADDRESS));
  Click(p, Middle(f().SensorLabel4));
  EXPECT_TRUE(Has("open mailto:" QEB_MAIL_ADDRESS "?subj=QEB-Tolvan 1.41"));
}

TEST_F(SessionMouse, ScoreSwitchActsOnThePressWithAnyButton) {
  f().ScoreCount = 1;
  LabelPointer p(f());
  p.MovedTo(Middle(f().SensorLabel2));
  p.ButtonDown(3);
  EXPECT_TRUE(f().ShowScores);
  p.ButtonUp(3);
  p.ButtonDown(1);
  EXPECT_FALSE(f().ShowScores);
  p.ButtonUp(1);
  EXPECT_FALSE(f().ShowScores) << "the release is no second switch";
}

}  // namespace
}  // namespace qeb
