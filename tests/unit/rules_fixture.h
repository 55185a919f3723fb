#pragma once
// A game in play, set up directly: the board emptied, the ball released and
// placed by hand, so one tick can be checked against the rules.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/unit/test_support.h"

namespace qeb::test {

class RulesFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    f().SoundOn = true;
    f().ZZasClick();
    f().Waiting = false;
    f().BallHeld = false;
    f().Board.Cells.fill(0);
    f().PaddleX = 0;
    platform->lines.clear();
  }

  // The ball as it is before the tick; the tick moves it by BallStep.
  void Ball(int x, int y, std::uint8_t dirX, std::uint8_t dirY, std::uint8_t step = 5) {
    f().BallX = x;
    f().BallY = y;
    f().BallDirX = dirX;
    f().BallDirY = dirY;
    f().BallStep = step;
  }

  std::uint8_t& Cell(int c, int r) { return f().Board.Cells[CellIndex(c, r)]; }

  int Sounds(int n) const {
    return static_cast<int>(std::count(platform->lines.begin(), platform->lines.end(),
                                       "sound " + std::to_string(n)));
  }
  std::vector<std::string> SoundLines() const {
    std::vector<std::string> out;
    for (const auto& l : platform->lines)
      if (l.rfind("sound ", 0) == 0) out.push_back(l);
    return out;
  }

  // Whether the Pad shows atlas rectangle src with its top-left at (x, y).
  bool PadShowsAtlas(TRect src, int x, int y) {
    for (int dy = 0; dy < src.Height(); ++dy)
      for (int dx = 0; dx < src.Width(); ++dx)
        if (f().Pad.Picture.Pixel(x + dx, y + dy) != f().Pic.Picture.Pixel(src.Left + dx, src.Top + dy))
          return false;
    return true;
  }
  // Whether the status panel already shows the state as it is now: drawing
  // it again changes nothing.
  bool PanelIsCurrent() {
    const std::vector<TColor> before = f().Ind.Picture.Pixels();
    f().DrawStatusPanel();
    return f().Ind.Picture.Pixels() == before;
  }
  // Whether two atlas pictures of one size are the same (a placeholder
  // atlas cannot tell them apart).
  bool AtlasSame(TRect a, int bLeft, int bTop) {
    const Bitmap& pic = f().Pic.Picture;
    for (int dy = 0; dy < a.Height(); ++dy)
      for (int dx = 0; dx < a.Width(); ++dx)
        if (pic.Pixel(a.Left + dx, a.Top + dy) != pic.Pixel(bLeft + dx, bTop + dy)) return false;
    return true;
  }
};

}  // namespace qeb::test
