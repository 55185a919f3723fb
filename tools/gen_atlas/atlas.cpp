// The sprite atlas. Each picture is drawn into its own rectangle only, so no
// picture spills into a neighbour the game cuts out next to it.
#include "tools/gen_atlas/atlas.h"

#include <cmath>
#include <string>

#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/palette.h"
#include "tools/gen_atlas/picture_areas.h"
#include "tools/gen_atlas/pieces.h"

namespace gen {

namespace {

// Draws a small pixel picture given as rows of text: 'X' in colour c, any
// other letter looked up in the key, '.' left alone.
void Pixels(Bitmap& b, int x, int y, const std::vector<std::string>& rows, TColor c,
            const std::string& key = "", const std::vector<TColor>& colours = {}) {
  for (std::size_t j = 0; j < rows.size(); ++j) {
    for (std::size_t i = 0; i < rows[j].size(); ++i) {
      const char ch = rows[j][i];
      if (ch == '.') continue;
      TColor col = c;
      const auto k = key.find(ch);
      if (k != std::string::npos) col = colours[k];
      b.SetPixel(x + static_cast<int>(i), y + static_cast<int>(j), col);
    }
  }
}

int RowsWidth(const std::vector<std::string>& rows) {
  std::size_t w = 0;
  for (const auto& r : rows) w = std::max(w, r.size());
  return static_cast<int>(w);
}

// The largest rendering of text that fits a box of w x h pixels.
Mask FitText(const std::string& face, const std::string& text, int w, int h) {
  Mask best;
  for (int px = 4; px < 200; ++px) {
    Mask m = RenderText(face, px, text);
    if (m.width > w || m.height > h) break;
    best = std::move(m);
  }
  return best;
}

// ---------------------------------------------------------------- capsules

struct CapsuleLook {
  TColor ground;
  TColor ink;
  std::vector<std::string> picture;
};

const std::array<CapsuleLook, kCapsuleKinds + 1> kCapsules = {{
    {},
    {Rgb(30, 150, 50), Rgb(235, 20, 40), {".XX.XX.", "XXXXXXX", "XXXXXXX", ".XXXXX.", "..XXX..", "...X..."}},
    {Rgb(130, 16, 24), Rgb(60, 240, 255), {"..XXX..", "..XXX..", "XXXXXXX", "XXXXXXX", "..XXX..", "..XXX.."}},
    {Rgb(230, 110, 10),
     Rgb(255, 240, 40),
     {"...X...", "..XXX..", "XXXXXXX", ".XXXXX.", "..XXX..", ".XX.XX.", ".X...X."}},
    {Rgb(0, 120, 128),
     Rgb(255, 255, 255),
     {"X..X..X", ".X.X.X.", "..XXX..", "XXXXXXX", "..XXX..", ".X.X.X.", "X..X..X"}},
    {Rgb(110, 30, 150), Rgb(170, 210, 255), {"XXXXXXXXX", "XXXXXXXXX", "XXXXXXXXX"}},
    {Rgb(150, 150, 156),
     Rgb(0, 0, 0),
     {"..XXXXX..", ".X.....X.", "X..X.X..X", "X.......X", "X..XXX..X", "X.X...X.X", ".X.....X.", "..XXXXX.."}},
}};

void DrawCapsule(Bitmap& b, int kind) {
  const TRect r = CapsuleSprites(kind);
  const CapsuleLook& look = kCapsules[kind];
  b.FillRect(r, kBlack);
  const double x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom;
  auto sdf = [=](double x, double y) { return SdRoundRect(x, y, x1, y1, x2, y2, 4.5); };
  FillSdf(b, r, sdf, [&](double, double y) {
    const double t = (y - y1) / (y2 - y1);
    return t < 0.3 ? Mix(Shade(look.ground, 1.45), look.ground, t / 0.3) : Mix(look.ground, Shade(look.ground, 0.6), (t - 0.3) / 0.7);
  });
  StrokeSdf(b, r, sdf, 1.0, Shade(look.ground, 0.45));
  const int w = RowsWidth(look.picture), h = static_cast<int>(look.picture.size());
  const int px = r.Left + (r.Width() - w) / 2, py = r.Top + (r.Height() - h + 1) / 2;
  // A dark shadow under the picture keeps it readable on a bright ground.
  if (kind != 6) Pixels(b, px + 1, py + 1, look.picture, Shade(look.ground, 0.4));
  Pixels(b, px, py, look.picture, look.ink);
  if (kind == 5) b.FillRect({px, py, px + w, py + 1}, Rgb(235, 245, 255));
}

// ---------------------------------------------------------------- bricks

void DrawSteelBrick(Bitmap& b) {
  const TRect r = kSteelBrickArea;
  b.FillRect(r, kBlack);
  const TRect face{r.Left, r.Top, r.Right, r.Top + 9};
  for (int y = face.Top; y < face.Bottom; ++y) {
    // Brushed metal: streaks that run along the brick, a row at a time.
    const double row = Noise(0, y, 11) * 0.16;
    for (int x = face.Left; x < face.Right; ++x) {
      const double streak = (Noise(x / 3, y, 12) + Noise((x + 1) / 4, y, 13)) * 0.08;
      const double k = 0.82 + row + streak - 0.03 * (y - face.Top);
      b.SetPixel(x, y, Shade(Rgb(168, 174, 182), k));
    }
  }
  Bevel(b, face, Rgb(236, 240, 246), Rgb(72, 76, 84));
  b.SetPixel(face.Left + 2, face.Top + 4, Rgb(96, 100, 110));
  b.SetPixel(face.Right - 3, face.Top + 4, Rgb(96, 100, 110));
}

void DrawBonusBrick(Bitmap& b) {
  const TRect r = kBonusBrickArea;
  b.FillRect(r, kBlack);
  const TRect face{r.Left, r.Top, r.Right, r.Top + 9};
  for (int y = face.Top; y < face.Bottom; ++y)
    for (int x = face.Left; x < face.Right; ++x) {
      const double t = (x - face.Left + 0.5 * (y - face.Top)) / (face.Width() + 4.0);
      b.SetPixel(x, y, Ramp({Rgb(30, 60, 230), Rgb(140, 40, 170), Rgb(230, 30, 40)}, t));
    }
  Bevel(b, face, Rgb(255, 255, 255), Rgb(40, 10, 60));
  const std::vector<std::string> q = {".XXX.", "XX.XX", "...XX", "..XX.", "..X..", ".....", "..X.."};
  const int qx = face.Left + 7, qy = face.Top + 1;
  Pixels(b, qx + 1, qy + 1, q, Rgb(60, 20, 40));
  Pixels(b, qx, qy, q, Rgb(255, 236, 40));
}

void DrawFlashBrick(Bitmap& b) {
  const TRect r = kFlashBrickSprite;
  b.FillRect(r, kBlack);
  // The picture covers the gap row under its cell as well, in black.
  const TRect face{r.Left, r.Top, r.Right, r.Top + 9};
  VerticalGradient(b, face, Rgb(186, 190, 196), Rgb(110, 114, 122));
  Bevel(b, face, Rgb(236, 238, 242), Rgb(60, 62, 70));
  const TRect lamp{face.Left + 4, face.Top + 2, face.Right - 4, face.Top + 7};
  b.FillRect(lamp, Rgb(0, 110, 20));
  b.FillRect({lamp.Left + 1, lamp.Top + 1, lamp.Right - 1, lamp.Bottom - 1}, Rgb(40, 255, 60));
  b.FillRect({lamp.Left + 2, lamp.Top + 1, lamp.Right - 3, lamp.Top + 2}, Rgb(200, 255, 200));
}

// ---------------------------------------------------------------- boss walls

// The pipe's cross-section: bright just above the middle, dark at the rims.
TColor PipeShade(double t) {
  return Ramp({Rgb(58, 62, 72), Rgb(150, 156, 168), Rgb(226, 230, 238), Rgb(172, 178, 190), Rgb(110, 116, 128),
               Rgb(48, 52, 60)},
              t);
}

// A horizontal pipe through the cell from x a to x b (cell-local).
void HPipe(Bitmap& b, TRect cell, double a, double bx) {
  const double y1 = cell.Top + 1, y2 = cell.Top + 9;
  auto sdf = [=](double x, double y) {
    return std::max({cell.Left + a - x, x - (cell.Left + bx), y1 - y, y - y2});
  };
  FillSdf(b, cell, sdf, [=](double, double y) { return PipeShade((y - y1) / (y2 - y1)); });
}

void VPipe(Bitmap& b, TRect cell, double a, double bx) {
  const double x1 = cell.Left + 6, x2 = cell.Left + 14;
  auto sdf = [=](double x, double y) {
    return std::max({x1 - x, x - x2, cell.Top + a - y, y - (cell.Top + bx)});
  };
  FillSdf(b, cell, sdf, [=](double x, double) { return PipeShade((x - x1) / (x2 - x1)); });
}

void Rivet(Bitmap& b, TRect cell, double cx, double cy) {
  cx += cell.Left;
  cy += cell.Top;
  auto sdf = [=](double x, double y) { return SdCircle(x, y, cx, cy, 4.9); };
  FillSdf(b, cell, sdf, [=](double x, double y) {
    const double l = ((cx - 1.5 - x) * 0.6 + (cy - 1.5 - y) * 0.8) / 5.0;
    return Ramp({Rgb(44, 48, 56), Rgb(120, 126, 138), Rgb(200, 206, 216), Rgb(250, 252, 255)}, 0.45 + l * 0.6);
  });
  StrokeSdf(b, cell, sdf, 1.0, Rgb(36, 40, 48));
  // The cyan stud in the rivet's middle.
  FillSdf(b, cell, [=](double x, double y) { return SdCircle(x, y, cx, cy, 1.6); }, Rgb(60, 230, 255));
}

// Cyan inlays run along the pipe's middle, one per piece, with the joint
// between two pieces left grey so the pieces read as one segmented pipe.
void HInlay(Bitmap& b, TRect cell, int a, int bx) {
  b.FillRect({cell.Left + a, cell.Top + 4, cell.Left + bx, cell.Top + 6}, Rgb(20, 200, 230));
  b.FillRect({cell.Left + a, cell.Top + 4, cell.Left + bx, cell.Top + 5}, Rgb(150, 250, 255));
}

void VInlay(Bitmap& b, TRect cell, int a, int bx) {
  b.FillRect({cell.Left + 9, cell.Top + a, cell.Left + 11, cell.Top + bx}, Rgb(20, 200, 230));
  b.FillRect({cell.Left + 9, cell.Top + a, cell.Left + 10, cell.Top + bx}, Rgb(150, 250, 255));
}

void Collar(Bitmap& b, TRect cell, bool horizontal, int at) {
  if (horizontal) {
    for (int y = cell.Top + 1; y < cell.Top + 9; ++y)
      b.SetPixel(cell.Left + at, y, Shade(PipeShade((y - cell.Top - 1) / 8.0), 0.6));
  } else {
    for (int x = cell.Left + 6; x < cell.Left + 14; ++x)
      b.SetPixel(x, cell.Top + at, Shade(PipeShade((x - cell.Left - 6) / 8.0), 0.6));
  }
}

void Flange(Bitmap& b, TRect cell, int y) {
  const TRect f{cell.Left + 4, cell.Top + y, cell.Left + 16, cell.Top + y + 2};
  HorizontalGradient(b, f, Rgb(120, 126, 138), Rgb(60, 64, 74));
  b.FillRect({f.Left + 1, f.Top, f.Left + 6, f.Top + 1}, Rgb(214, 220, 230));
}

void DrawBossWall(Bitmap& b, int code) {
  const TRect cell = BossWallSprites(code);
  b.FillRect(cell, kBlack);
  const int k = (code - 51) % 5;  // place along a bar, 0 the left end
  if (code <= 60) {
    // The wall's pipe runs on into each end's rivet, below the top bar
    // and above the bottom one, so the rivet sits on the pipe's flange
    // with no gap.
    if (k == 0 || k == 4) {
      if (code <= 55) {
        VPipe(b, cell, 6, 10);
      } else {
        VPipe(b, cell, 0, 4);
      }
    }
    if (k == 0) {
      HPipe(b, cell, 10, 20);
      HInlay(b, cell, 14, 19);
      Rivet(b, cell, 10, 5);
    } else if (k == 4) {
      HPipe(b, cell, 0, 10);
      HInlay(b, cell, 1, 6);
      Rivet(b, cell, 10, 5);
    } else {
      HPipe(b, cell, 0, 20);
      Collar(b, cell, true, 0);
      HInlay(b, cell, 3, 17);
    }
    return;
  }
  const int v = (code - 61) % 4;  // 0 the top piece under a bar, 3 the bottom
  VPipe(b, cell, 0, 10);
  if (v == 0) {
    Flange(b, cell, 0);
    VInlay(b, cell, 3, 9);
  } else if (v == 3) {
    Flange(b, cell, 8);
    VInlay(b, cell, 1, 7);
  } else {
    Collar(b, cell, false, v == 1 ? 0 : 9);
    VInlay(b, cell, 2, 8);
  }
}

// A lamp in the wall with its bracket on the right (code 70/72) or on the
// left (71/73, the mirror image).
void DrawBossTarget(Bitmap& b, int code) {
  const TRect cell = BossTargetSprites(code);
  b.FillRect(cell, kBlack);
  const bool lit = code <= 71;
  // Stubs of the wall pipe above and below.
  VPipe(b, cell, 0, 2);
  VPipe(b, cell, 8, 10);
  // The bracket: an arm from the lamp to a plate at the cell's right edge.
  const TRect arm{cell.Left + 13, cell.Top + 4, cell.Left + 18, cell.Top + 6};
  VerticalGradient(b, arm, Rgb(200, 204, 212), Rgb(90, 94, 104));
  const TRect plate{cell.Left + 17, cell.Top + 1, cell.Left + 20, cell.Top + 9};
  HorizontalGradient(b, plate, Rgb(210, 214, 222), Rgb(80, 84, 94));
  b.SetPixel(plate.Left + 1, plate.Top + 1, Rgb(40, 44, 52));
  b.SetPixel(plate.Left + 1, plate.Bottom - 2, Rgb(40, 44, 52));
  const double cx = cell.Left + 10, cy = cell.Top + 5;
  auto sdf = [=](double x, double y) { return SdCircle(x, y, cx, cy, 4.6); };
  const std::vector<TColor> glass = lit ? std::vector<TColor>{Rgb(0, 70, 10), Rgb(20, 190, 40), Rgb(90, 255, 90),
                                                              Rgb(230, 255, 220)}
                                        : std::vector<TColor>{Rgb(40, 42, 46), Rgb(92, 96, 102),
                                                              Rgb(132, 136, 142), Rgb(180, 184, 190)};
  FillSdf(b, cell, sdf, [=](double x, double y) {
    const double d = std::hypot(x - (cx - 1.3), y - (cy - 1.5)) / 6.0;
    return Ramp(glass, 1.0 - d);
  });
  StrokeSdf(b, cell, sdf, 1.0, Rgb(70, 74, 82));
  if (code == 71 || code == 73) MirrorX(b, cell);
}

// ---------------------------------------------------------------- panel

// The smiling face of the boss slot, centred in r, drawn pixel by pixel so
// it stays crisp at its small size.
void Face(Bitmap& b, TRect r, TColor face, TColor ink) {
  static const std::vector<std::string> kFace = {
      "....XXXXX....", "..XXhhXXXXX..", ".XXhhXXXXXXX.", ".XXXkXXXkXXX.", "XXXXkXXXkXXXX",
      "XXXXkXXXkXXXX", "XXXXXXXXXXXXX", "XkXXXXXXXXXkX", "XXkXXXXXXXkXs", ".XXkkXXXkkXs.",
      ".XXXXkkkXXXs.", "..XXXXXXXss..", "....sssss....",
  };
  const int x = r.Left + (r.Width() - 13) / 2, y = r.Top + (r.Height() - 13) / 2;
  Pixels(b, x, y, kFace, face, "hsk", {Shade(face, 1.45), Shade(face, 0.7), ink});
}

void Slot(Bitmap& b, TRect r, TColor frame, TColor inside) {
  b.FillRect(r, frame);
  b.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, inside);
}

Sign SignOf(int board) { return static_cast<Sign>(kSign[board] - 0x2648); }

// Rectangles on the panel (224 x 51, the last row never shown).
Bitmap DrawPanel() {
  Bitmap p(224, 51, kPanelBlue);
  // A woven texture, dark enough that white text stays readable on it.
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const double weave = ((x + y) % 4 == 0 || (x - y + 400) % 4 == 0) ? 0.1 : 0.0;
      const double k = 0.86 + weave + Noise(x, y, 3) * 0.18;
      p.SetPixel(x, y, Shade(kPanelBlue, k));
    }
  Bevel(p, {0, 0, 224, 50}, Rgb(90, 120, 210), Rgb(4, 8, 30));
  // The lives box: its frame just round the eleven marks.
  Slot(p, {2, 3, 59, 25}, kPanelFrame, kPanelDeep);
  // Sunken wells for the sound icon, the net seconds and the score.
  Bevel(p, {63, 4, 87, 23}, Rgb(70, 100, 190), Rgb(4, 8, 28), false);
  Slot(p, {96, 5, 128, 23}, Rgb(4, 8, 28), kPanelDeep);
  Bevel(p, {97, 6, 127, 22}, Rgb(20, 32, 90), Rgb(40, 64, 150), false);
  Slot(p, {159, 8, 223, 24}, Rgb(4, 8, 28), kPanelDeep);
  Bevel(p, {160, 9, 222, 23}, Rgb(20, 32, 90), Rgb(40, 64, 150), false);
  // The marker row: a trough with a framed slot under each marker.
  Bevel(p, {1, 30, 224, 50}, Rgb(4, 8, 28), Rgb(70, 100, 190), true);
  p.FillRect({2, 31, 223, 49}, kPanelDeep);
  for (int y = 31; y < 49; ++y)
    for (int x = 2; x < 223; ++x) p.SetPixel(x, y, Shade(kPanelDeep, 0.9 + Noise(x, y, 5) * 0.25));
  for (int level = 1; level <= kZodiacBoards; ++level) {
    const TRect m = kLevelMarkers[level];
    const TRect slot{m.Left, m.Top - 61 + 35, m.Right, m.Bottom - 61 + 35};
    Slot(p, slot, kDimFrame, kDimInside);
    DrawMarkerSign(p, slot, SignOf(level), kDimInk, kDimInk);
  }
  const TRect boss{99, 32, 126, 48};
  Slot(p, boss, kDimFrame, kDimInside);
  Face(p, boss, kDimInk, kDimInside);
  return p;
}

void DrawLevelMarker(Bitmap& b, int level) {
  const TRect r = kLevelMarkers[level];
  Slot(b, r, kLitFrame, kLitInside);
  b.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 2}, Shade(kLitInside, 1.25));
  DrawMarkerSign(b, r, SignOf(level), kLitInk, Shade(kLitInside, 0.4));
}

void DrawBossMarker(Bitmap& b) {
  const TRect r = kBossMarker;
  Slot(b, r, kLitFrame, kLitInside);
  b.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 2}, Shade(kLitInside, 1.25));
  Face(b, r, Rgb(235, 40, 30), Rgb(40, 0, 0));
}

void DrawLivesBar(Bitmap& b) {
  b.FillRect(kLivesWhite, kWhite);
  b.FillRect(kLivesFrame, kCyan);
  b.FillRect({kLivesFrame.Left + 1, kLivesFrame.Top + 1, kLivesFrame.Right - 1, kLivesFrame.Bottom - 1}, kPanelDeep);
  const std::vector<TColor> hues = {Rgb(230, 20, 20), Rgb(255, 120, 0), Rgb(255, 220, 0), Rgb(40, 220, 40)};
  const TRect bar = LivesBar(kLivesBarMarks);
  for (int i = 0; i < kLivesBarMarks; ++i) {
    const TColor c = Ramp(hues, i / 10.0);
    const int x = bar.Left + 5 * i;
    for (int y = bar.Top; y < bar.Bottom; ++y) {
      const double v = 1.15 - 0.35 * (y - bar.Top) / 19.0;
      b.SetPixel(x, y, Shade(c, v * 0.8));
      b.SetPixel(x + 1, y, Shade(c, v + 0.15));
      b.SetPixel(x + 2, y, Shade(c, v));
      b.SetPixel(x + 3, y, Shade(c, v * 0.7));
    }
  }
}

void DrawSoundOn(Bitmap& b) {
  const TRect r = kSoundOnIcon;
  const TColor yellow = Rgb(255, 220, 30), dark = Rgb(120, 80, 0);
  // The speaker: a box and its cone, facing right.
  auto body = [=](double x, double y) {
    const double lx = x - r.Left, ly = y - r.Top;
    const double box = std::max({2.5 - lx, lx - 6.0, 5.0 - ly, ly - 10.0});
    const double cone = std::max({5.5 - lx, lx - 10.0, std::abs(ly - 7.5) - (1.8 + (lx - 5.5) * 0.95)});
    return std::min(box, cone);
  };
  FillSdf(b, r, [&](double x, double y) { return body(x, y) - 0.8; }, dark);
  FillSdf(b, r, body, [=](double, double y) { return Mix(Rgb(255, 250, 170), yellow, (y - r.Top - 2) / 8.0); });
  // Two waves.
  for (int w = 0; w < 2; ++w) {
    const double rad = 3.6 + 3.0 * w;
    auto arc = [=](double x, double y) {
      const double cx = r.Left + 9.5, cy = r.Top + 7.5;
      const double ring = std::abs(std::hypot(x - cx, y - cy) - rad) - 0.65;
      const double ang = std::atan2(y - cy, x - cx);
      return std::max(ring, (std::abs(ang) - 0.85) * rad);
    };
    FillSdf(b, r, arc, yellow);
  }
}

// ---------------------------------------------------------------- title page

void DrawTitleLogo(Bitmap& b) {
  const TRect r = kTitleLogo;
  b.FillRect(r, kBlack);
  const std::vector<TColor> band = {Rgb(4, 8, 40), Rgb(20, 50, 150), Rgb(40, 90, 210), Rgb(20, 50, 150), Rgb(4, 8, 40)};
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const double t = (y - r.Top + 0.5) / r.Height();
      const double lines = (y % 2 == 0) ? 1.06 : 0.96;
      b.SetPixel(x, y, Shade(Ramp(band, t), lines + Noise(x, y, 21) * 0.06));
    }
  b.FillRect({r.Left, r.Top + 3, r.Right, r.Top + 4}, Rgb(110, 160, 255));
  b.FillRect({r.Left, r.Bottom - 4, r.Right, r.Bottom - 3}, Rgb(110, 160, 255));
  static const std::string face = FindFont("DejaVu Sans:bold");
  const Mask m = FitText(face, "QEB Tolvan", 196, 40);
  const int mx = r.Left + (r.Width() - m.width) / 2, my = r.Top + (r.Height() - m.height) / 2;
  DrawMask(b, Dilate(m, 3), mx - 3 + 2, my - 3 + 2, Rgb(0, 0, 10), r);  // drop shadow
  DrawMask(b, Dilate(m, 2), mx - 2, my - 2, Rgb(10, 16, 60), r);
  DrawMask(b, Dilate(m, 1), mx - 1, my - 1, Rgb(255, 250, 220), r);
  DrawMask(b, m, mx, my, [=](double, double y) {
    return Ramp({Rgb(255, 250, 160), Rgb(255, 210, 40), Rgb(255, 130, 0), Rgb(200, 40, 0)}, (y - my) / m.height);
  }, r);
}

void Button(Bitmap& b, TRect r) {
  const double x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom;
  auto sdf = [=](double x, double y) { return SdRoundRect(x, y, x1, y1, x2, y2, 6.0); };
  FillSdf(b, r, sdf, Rgb(8, 16, 60));
  auto inner = [=](double x, double y) { return SdRoundRect(x, y, x1 + 1.5, y1 + 1.5, x2 - 1.5, y2 - 1.5, 4.8); };
  FillSdf(b, r, inner, [=](double, double y) {
    return Ramp({Rgb(240, 246, 255), Rgb(196, 212, 240), Rgb(150, 172, 214)}, (y - y1) / (y2 - y1));
  });
  StrokeSdf(b, r, inner, 1.0, Rgb(255, 255, 255));
  auto lower = [=](double x, double y) { return std::max(inner(x, y), y1 + (y2 - y1) * 0.6 - y); };
  StrokeSdf(b, r, lower, 1.0, Rgb(110, 130, 180));
}

void DrawTitleFooter(Bitmap& b) {
  const TRect r = kTitleFooter;
  b.FillRect(r, kBlack);
  // The panel's outline with a notch in the middle of its top edge.
  const double x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom - 1;
  auto outline = [=](double x, double y) {
    const double panel = SdRoundRect(x, y, x1, y1, x2, y2, 5.0);
    const double notch = SdRoundRect(x, y, 82, y1 - 6, 142, y1 + 5, 4.0);
    return std::max(panel, -notch);
  };
  auto inner = [&](double x, double y) { return outline(x, y) + 3.0; };
  FillSdf(b, r, outline, [=](double x, double y) {
    // The raised rim: lit from the top left.
    const double t = ((x - x1) / 224.0 + (y - y1) / 61.0) / 2.0;
    return Ramp({Rgb(150, 190, 255), Rgb(60, 100, 210), Rgb(20, 40, 120)}, t);
  });
  FillSdf(b, r, inner, [=](double x, double y) {
    const double t = (y - y1) / 61.0;
    return Shade(Ramp({Rgb(30, 64, 170), Rgb(20, 44, 130), Rgb(12, 26, 90)}, t), 0.94 + Noise(int(x), int(y), 31) * 0.1);
  });
  StrokeSdf(b, r, outline, 1.0, Rgb(4, 8, 36));
  StrokeSdf(b, r, inner, 1.0, Rgb(10, 20, 70));
  // Rivets in the corners.
  for (auto [cx, cy] : {std::pair{8.5, 9.5}, {215.5, 9.5}, {8.5, 51.5}, {215.5, 51.5}}) {
    const double px = r.Left + cx, py = r.Top + cy;
    FillSdf(b, r, [=](double x, double y) { return SdCircle(x, y, px, py, 2.2); }, [=](double x, double y) {
      return Mix(Rgb(220, 230, 255), Rgb(40, 60, 130), (x - px + y - py + 2.5) / 5.0);
    });
  }
  // The frames of the two buttons, round the labels START (x 51..92) and
  // TOP-7 (x 126..168), both on rows 30..42 of the footer.
  Button(b, {r.Left + 43, r.Top + 26, r.Left + 101, r.Top + 47});
  Button(b, {r.Left + 118, r.Top + 26, r.Left + 176, r.Top + 47});
}

// ---------------------------------------------------------------- the maker

void DrawMakerLogo(Bitmap& b, TRect r) {
  b.FillRect(r, kBlack);
  const double h = r.Height();
  // The mark: a green ring with a tail, a Q for the maker's name, black
  // inside.
  const double cx = r.Left + h / 2, cy = r.Top + h / 2, rad = h / 2 - 0.5;
  auto ring = [=](double x, double y) {
    const double d = SdCircle(x, y, cx, cy, rad);
    const double hole = -SdCircle(x, y, cx, cy, rad * 0.5);
    const double tail = SdSegment(x, y, cx + rad * 0.25, cy + rad * 0.25, cx + rad * 0.95, cy + rad * 0.95, rad * 0.2);
    return std::min(std::max(d, hole), tail);
  };
  FillSdf(b, r, ring, [=](double x, double y) {
    return Mix(Rgb(170, 255, 160), Rgb(0, 130, 40), (x - cx + y - cy + rad) / (2.5 * rad));
  });
  // The words: black letters on a green bar.
  const int bx = r.Left + static_cast<int>(h) + 1;
  const TRect bar{bx, r.Top + 1, r.Right, r.Bottom - 1};
  FillSdf(b, r, [=](double x, double y) { return SdRoundRect(x, y, bar.Left, bar.Top, bar.Right, bar.Bottom, 2.5); },
          [=](double, double y) { return Mix(Rgb(120, 240, 120), Rgb(20, 150, 50), (y - bar.Top) / bar.Height()); });
  if (bar.Height() < 14) {
    // At the small logo's size a face only smudges: small capitals by hand.
    DrawSmallMakerWords(b, bar.Left + (bar.Width() - SmallMakerWordsWidth() + 1) / 2, bar.Top + (bar.Height() - 5) / 2,
                        kBlack);
    return;
  }
  static const std::string face = FindFont("DejaVu Sans:bold");
  const Mask m = FitText(face, "QEB WORKS", bar.Width() - 4, bar.Height() - 3);
  DrawMask(b, m, bar.Left + (bar.Width() - m.width) / 2, bar.Top + (bar.Height() - m.height + 1) / 2, kBlack, r);
}

void DrawGameOver(Bitmap& b) {
  const TRect r = kGameOverPicture;
  b.FillRect(r, kBlack);
  const double x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom;
  auto sdf = [=](double x, double y) { return SdRoundRect(x, y, x1, y1, x2, y2, 6.0); };
  FillSdf(b, r, sdf, [=](double, double y) {
    return Ramp({Rgb(236, 238, 242), Rgb(176, 180, 188), Rgb(136, 140, 148), Rgb(96, 100, 108)}, (y - y1) / (y2 - y1));
  });
  StrokeSdf(b, r, sdf, 1.0, Rgb(50, 52, 58));
  StrokeSdf(b, r, [&](double x, double y) { return sdf(x, y) + 1.0; }, 1.0, Rgb(250, 252, 255));
  DrawGameOverWords(b, r);
}

void DrawNameBox(Bitmap& b) {
  const TRect r = kNameBox;
  b.FillRect(r, kBlack);
  const double x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom;
  auto sdf = [=](double x, double y) { return SdRoundRect(x, y, x1, y1, x2, y2, 6.0); };
  FillSdf(b, r, sdf, [=](double, double y) {
    return Ramp({Rgb(200, 204, 212), Rgb(150, 154, 162), Rgb(110, 114, 122)}, (y - y1) / (y2 - y1));
  });
  StrokeSdf(b, r, sdf, 1.0, Rgb(44, 46, 52));
  StrokeSdf(b, r, [&](double x, double y) { return sdf(x, y) + 1.0; }, 1.0, Rgb(236, 240, 246));
  // The caption starts where the typed name does, 12 pixels in.
  DrawNameCaption(b, r.Left + 12, r.Top + 6, kWhite, Rgb(40, 42, 50));
  // The input field: the game writes the name at (12, 23) of the box, 11
  // rows high, so the field runs from row 21 to row 36.
  const TRect field{r.Left + 8, r.Top + 20, r.Right - 8, r.Top + 38};
  b.FillRect(field, Rgb(230, 234, 240));
  b.FillRect({field.Left, field.Top, field.Right - 1, field.Bottom - 1}, Rgb(50, 52, 60));
  VerticalGradient(b, {field.Left + 1, field.Top + 1, field.Right - 1, field.Bottom - 1}, Rgb(10, 30, 120),
                   Rgb(30, 70, 190));
}

}  // namespace

Bitmap DrawAtlas() {
  Bitmap b(kAtlasWidth, kAtlasHeight, kBlack);
  for (int size = 1; size <= 3; ++size) DrawPaddle(b, kPaddleSprites[size]);
  for (int kind = 1; kind <= kCapsuleKinds; ++kind) DrawCapsule(b, kind);
  DrawSteelBrick(b);
  DrawBonusBrick(b);
  DrawFlashBrick(b);
  for (int level = 1; level <= kZodiacBoards; ++level) {
    // Each emblem stands on black with 5 columns of black either side, so
    // the emblem repair shows it on black.
    const TRect r = Emblem(level);
    b.FillRect(EmblemRepair(r.Left, r.Top), kBlack);
    DrawEmblem(b, r, SignOf(level));
  }

  // The panel background is drawn once; every patch the panel puts back is
  // then the very same pixels, so patching never leaves a seam.
  const Bitmap panel = DrawPanel();
  Copy(b, kPanelBackground.Left, kPanelBackground.Top, panel, {0, 0, 224, 51});
  for (int level = 1; level <= kZodiacBoards; ++level) DrawLevelMarker(b, level);
  DrawBossMarker(b);
  DrawLivesBar(b);
  Copy(b, kSoundOffIcon.Left, kSoundOffIcon.Top, b, kSoundPlace);
  Copy(b, kSoundOnIcon.Left, kSoundOnIcon.Top, b, kSoundPlace);
  DrawSoundOn(b);

  DrawTitleLogo(b);
  DrawTitleFooter(b);
  // The footer's last row is never shown: the boss walls below start there,
  // so they are drawn after it.
  for (int code = kBossWallPieces.First; code <= kBossWallPieces.Last; ++code) DrawBossWall(b, code);
  for (int code = kBossTargets.First; code <= kHitTargets.Last; ++code) DrawBossTarget(b, code);
  DrawMakerLogo(b, kMakerLogoSmall);
  DrawMakerLogo(b, kMakerLogo);
  DrawSignature(b, kSignaturePicture);
  DrawGameOver(b);
  DrawNameBox(b);
  return b;
}

}  // namespace gen
