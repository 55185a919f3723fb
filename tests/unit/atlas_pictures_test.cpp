// The shipped pictures: their file formats, and the rules the game's drawing
// relies on (patches that put back the panel exactly, the emblems' black
// surround, the lives bar's frame, the markers inside their slots, boss
// pieces that join, a boss animation that loops).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/level_table.h"
#include "render/images.h"
#include "render/png.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

std::string AssetPath(const std::string& name) { return std::string(QEB_SOURCE_DIR) + "/assets/" + name; }

struct PngHeader {
  std::uint32_t width = 0, height = 0;
  int depth = 0, colour_type = -1;
  int palette_entries = 0;  // from the PLTE chunk, 0 when there is none
};

std::uint32_t Be32(const std::vector<unsigned char>& d, std::size_t at) {
  return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

PngHeader ReadHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngHeader h;
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() < 33 || !std::equal(sig, sig + 8, d.begin())) return h;
  for (std::size_t at = 8; at + 8 <= d.size();) {
    const std::uint32_t len = Be32(d, at);
    const std::string type(d.begin() + static_cast<std::ptrdiff_t>(at) + 4, d.begin() + static_cast<std::ptrdiff_t>(at) + 8);
    if (type == "IHDR") {
      h.width = Be32(d, at + 8);
      h.height = Be32(d, at + 12);
      h.depth = d[at + 16];
      h.colour_type = d[at + 17];
    } else if (type == "PLTE") {
      h.palette_entries = static_cast<int>(len / 3);
    }
    at += 12 + len;
  }
  return h;
}

bool IsBlack(TColor c) { return c == 0; }
int Red(TColor c) { return (c >> 16) & 255; }
int Green(TColor c) { return (c >> 8) & 255; }
int Blue(TColor c) { return c & 255; }
bool Inked(TColor c) { return Red(c) + Green(c) + Blue(c) > 90; }
bool Yellow(TColor c) { return Red(c) > 180 && Green(c) > 150 && Blue(c) < 110; }

class AtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas_ = new Bitmap(LoadAtlas());
    boss_ = new Bitmap(LoadBossStrip());
  }
  static void TearDownTestSuite() {
    delete atlas_;
    delete boss_;
  }
  static const Bitmap& A() { return *atlas_; }
  static const Bitmap& Boss() { return *boss_; }

 private:
  static inline Bitmap* atlas_ = nullptr;
  static inline Bitmap* boss_ = nullptr;
};

TEST(AtlasFiles, FormatsAndSizes) {
  struct Case {
    const char* file;
    std::uint32_t w, h;
    int colour_type;  // 2 RGB, 3 palette
    int depth;
  };
  const Case cases[] = {
      {"atlas.png", 370, 360, 2, 8},   {"boss.png", 35, 735, 3, 8},     {"icon-16.png", 16, 16, 3, 4},
      {"icon-32.png", 32, 32, 3, 4},   {"icon-48.png", 48, 48, 2, 8},   {"icon-64.png", 64, 64, 2, 8},
      {"icon-128.png", 128, 128, 2, 8}, {"icon-256.png", 256, 256, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const PngHeader h = ReadHeader(AssetPath(c.file));
    EXPECT_EQ(h.width, c.w);
    EXPECT_EQ(h.height, c.h);
    EXPECT_EQ(h.colour_type, c.colour_type);
    EXPECT_EQ(h.depth, c.depth);
    if (c.colour_type == 3) {
      EXPECT_GT(h.palette_entries, 0);
    }
  }
}

TEST(AtlasFiles, SmallIconsHaveSixteenColoursAtMost) {
  for (const char* file : {"icon-16.png", "icon-32.png"}) {
    SCOPED_TRACE(file);
    EXPECT_LE(ReadHeader(AssetPath(file)).palette_entries, 16);
    const Bitmap icon = ReadPngFile(AssetPath(file));
    const std::set<TColor> colours(icon.Pixels().begin(), icon.Pixels().end());
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 6u);  // a picture, not a blank
  }
}

// The game loads the embedded copies: they decode, at the right sizes, to
// the same pixels as the files in assets/.
TEST_F(AtlasTest, EmbeddedCopiesMatchTheFiles) {
  EXPECT_EQ(A().Pixels(), ReadPngFile(AssetPath("atlas.png")).Pixels());
  EXPECT_EQ(Boss().Pixels(), ReadPngFile(AssetPath("boss.png")).Pixels());
}

// Each patch is copied onto the panel where the panel background put the
// pixels it must restore; the panel background lands on the panel 11 rows
// up. SoundOffIcon lives away from the panel and must hold a copy.
TEST_F(AtlasTest, PanelPatchesEqualThePanelBackgroundUnderThem) {
  struct Patch {
    const char* name;
    TRect src;
    TPoint dest;  // on the panel
  };
  const Patch patches[] = {
      {"MarkerStrip", {1, 41, 224, 61}, {1, 30}},      {"LivesBoxBackground", {2, 14, 59, 36}, {2, 3}},
      {"ScoreBoxBackground", {160, 21, 222, 34}, {160, 10}}, {"NetBoxBackground", {97, 17, 127, 33}, {97, 6}},
      {"SoundOffIcon", {246, 246, 266, 261}, {65, 6}},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    int wrong = 0;
    for (int y = 0; y < p.src.Height(); ++y)
      for (int x = 0; x < p.src.Width(); ++x)
        if (A().Pixel(p.src.Left + x, p.src.Top + y) != A().Pixel(p.dest.X + x, p.dest.Y + y + 11)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
  // The sound-on icon stands on the same background and differs from it.
  int differ = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) differ += A().Pixel(224 + x, 246 + y) != A().Pixel(246 + x, 246 + y);
  EXPECT_GT(differ, 40);
}

// The emblems as the game's own level start picks them: grey on black, with
// black for 5 columns either side so the emblem repair shows them on black.
TEST_F(AtlasTest, EmblemsAreGreyOnBlackWithABlackSurround) {
  test::TempDir dir;
  HeadlessPlatform platform(dir.path());
  TForm1 form(platform);
  std::set<std::pair<int, int>> seen;
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE(level);
    form.Board.Level = static_cast<std::uint8_t>(level);
    form.StartLevel();
    const int ex = form.EmblemX, ey = form.EmblemY;
    seen.insert({ex, ey});
    int surround = 0, coloured = 0, inked = 0;
    for (int y = ey; y < ey + 47; ++y) {
      for (int i = 1; i <= 5; ++i) {
        surround += !IsBlack(A().Pixel(ex - i, y));
        surround += !IsBlack(A().Pixel(ex + 49 + i, y));
      }
      for (int x = ex; x < ex + 50; ++x) {
        const TColor c = A().Pixel(x, y);
        inked += Inked(c);
        coloured += std::abs(Red(c) - Green(c)) > 12 || std::abs(Green(c) - Blue(c)) > 12;
      }
    }
    EXPECT_EQ(surround, 0);
    EXPECT_EQ(coloured, 0);
    EXPECT_GT(inked, 120);
  }
  EXPECT_EQ(seen.size(), 12u);  // twelve different emblems
}

TEST_F(AtlasTest, LivesBarFrameMarksAndWhiteArea) {
  const TColor cyan = 0x00FFFF;
  for (int y = 31; y <= 54; ++y) {
    EXPECT_EQ(A().Pixel(224, y), cyan) << y;
    EXPECT_EQ(A().Pixel(282, y), cyan) << y;
    for (int x = 283; x <= 369; ++x) ASSERT_EQ(A().Pixel(x, y), clWhite) << x << "," << y;
  }
  for (int x = 224; x <= 282; ++x) {
    EXPECT_EQ(A().Pixel(x, 31), cyan) << x;
    EXPECT_EQ(A().Pixel(x, 54), cyan) << x;
  }
  // Eleven marks of 4 columns over rows 33..52, a dark gap after each, from
  // red on the left to green on the right.
  for (int i = 0; i < 11; ++i) {
    const int x = 227 + 5 * i;
    for (int y = 33; y <= 52; ++y) {
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(Inked(A().Pixel(x + k, y))) << i << "," << k << "," << y;
      const TColor gap = A().Pixel(x + 4, y);
      EXPECT_TRUE(Blue(gap) >= Red(gap) && Blue(gap) >= Green(gap) && Red(gap) + Green(gap) + Blue(gap) < 120)
          << i << "," << y;
    }
  }
  const TColor first = A().Pixel(228, 40), last = A().Pixel(278, 40);
  EXPECT_GT(Red(first), 2 * Green(first));
  EXPECT_GT(Green(last), 2 * Red(last));
}

// A lit marker covers exactly its slot of the marker row: the rows around
// the icons stay black in the atlas, and the slot the icon lands on in the
// panel background shows the same sign dimmed (no yellow).
TEST_F(AtlasTest, LevelMarkersLieInsideTheirSlots) {
  const TRect icons[] = {{2, 61, 17, 71},    {18, 61, 33, 71},   {34, 61, 48, 71},   {50, 61, 64, 71},
                         {67, 61, 80, 71},   {82, 61, 96, 71},   {208, 61, 222, 71}, {192, 61, 206, 71},
                         {176, 61, 190, 71}, {160, 61, 174, 71}, {144, 61, 158, 71}, {128, 61, 142, 71}};
  std::vector<bool> covered(224, false);
  for (const TRect& r : icons) {
    SCOPED_TRACE(r.Left);
    int yellow = 0, dim_yellow = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        yellow += Yellow(A().Pixel(x, y));
        dim_yellow += Yellow(A().Pixel(x, y - 61 + 35 + 11));
      }
    EXPECT_GT(yellow, 8);
    EXPECT_EQ(dim_yellow, 0);
    // The slot's frame in the panel background is where the icon's edge goes.
    EXPECT_EQ(A().Pixel(r.Left, 46), A().Pixel(r.Right - 1, 55));
    EXPECT_NE(A().Pixel(r.Left - 1, 50), A().Pixel(r.Left, 50));
    EXPECT_NE(A().Pixel(r.Right, 50), A().Pixel(r.Right - 1, 50));
    for (int x = r.Left; x < r.Right; ++x) covered[x] = true;
  }
  // Nothing of a marker spills into the row's other columns (the atlas row
  // 61 is also the panel background's hidden last row, left as drawn).
  for (int y = 62; y <= 71; ++y)
    for (int x = 0; x < 224; ++x)
      if (!covered[x]) {
        EXPECT_TRUE(IsBlack(A().Pixel(x, y))) << x << "," << y;
      }
  // The boss marker: a red face over the wider middle slot.
  int red = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 224; x < 251; ++x) red += Red(A().Pixel(x, y)) > 150 && Green(A().Pixel(x, y)) < 90;
  EXPECT_GT(red, 40);
}

// Text the game writes over a picture must stay readable there: the typed
// name goes in white at (12, 23) of the name box, 11 rows high, on the blue
// field; the navy labels START and TOP-7 lie over the footer's buttons.
TEST_F(AtlasTest, TextPlacesLieOnTheirFields) {
  struct Place {
    const char* what;
    TRect area;  // in the atlas
    bool dark;   // white text on a dark field, else navy text on a light one
  };
  const Place places[] = {
      {"the name in the name box", {224 + 12, 203 + 23, 224 + 115, 203 + 34}, true},
      {"START on the footer", {51, 263 + 30, 51 + 42, 263 + 43}, false},
      {"TOP-7 on the footer", {126, 263 + 30, 126 + 43, 263 + 43}, false},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    int wrong = 0;
    for (int y = p.area.Top; y < p.area.Bottom; ++y)
      for (int x = p.area.Left; x < p.area.Right; ++x) {
        const TColor c = A().Pixel(x, y);
        const int sum = Red(c) + Green(c) + Blue(c);
        if (p.dark ? !(sum < 300 && Blue(c) > Red(c) + 40) : sum < 360) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Board 14 places the wall pieces next to one another: where two meet, the
// pipe goes on from one into the next without a step.
TEST_F(AtlasTest, BossWallPiecesJoin) {
  auto piece = [](int code) {
    return code >= 70 ? TRect{20 * code - 1176, 313, 20 * code - 1156, 323}
                      : TRect{20 * code - 1020, 323, 20 * code - 1000, 333};
  };
  const BoardCells& board = LevelTable[14];
  auto code_at = [&](int c, int r) -> int {
    if (c < 1 || c > 11 || r < 1 || r > 8) return 0;
    const int code = board[CellIndex(c, r)];
    return (code >= 51 && code <= 68) || (code >= 70 && code <= 73) ? code : 0;
  };
  int joins = 0;
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 11; ++c) {
      const int here = code_at(c, r);
      if (!here) continue;
      const TRect a = piece(here);
      if (const int right = code_at(c + 1, r)) {
        const TRect b = piece(right);
        for (int y = 0; y < 10; ++y)
          EXPECT_EQ(Inked(A().Pixel(a.Right - 1, a.Top + y)), Inked(A().Pixel(b.Left, b.Top + y)))
              << here << "-" << right << " row " << y;
        ++joins;
      }
      if (const int below = code_at(c, r + 1)) {
        const TRect b = piece(below);
        int touch = 0;
        for (int x = 0; x < 20; ++x) touch += Inked(A().Pixel(a.Left + x, a.Bottom - 1)) && Inked(A().Pixel(b.Left + x, b.Top));
        EXPECT_GE(touch, 2) << here << " over " << below;
        ++joins;
      }
    }
  EXPECT_EQ(joins, 8 + 12);
}

TEST_F(AtlasTest, BossFramesLoopOnBlack) {
  auto diff = [&](int f, int g) {
    long d = 0;
    for (int y = 0; y < 35; ++y)
      for (int x = 0; x < 35; ++x) {
        const TColor a = Boss().Pixel(x, 35 * f + y), b = Boss().Pixel(x, 35 * g + y);
        d += std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b));
      }
    return d;
  };
  long lo = -1, hi = 0;
  for (int f = 0; f < 21; ++f) {
    SCOPED_TRACE(f);
    for (auto [x, y] : {std::pair{0, 0}, {34, 0}, {0, 34}, {34, 34}}) EXPECT_TRUE(IsBlack(Boss().Pixel(x, 35 * f + y)));
    EXPECT_TRUE(Inked(Boss().Pixel(17, 35 * f + 10)));  // the ball fills the middle
    const long step = diff(f, (f + 1) % 21);
    EXPECT_GT(step, 0);
    lo = lo < 0 ? step : std::min(lo, step);
    hi = std::max(hi, step);
  }
  // The step from the last frame back to the first is like any other step.
  EXPECT_LE(diff(20, 0), hi);
  EXPECT_GE(diff(20, 0), lo);
}

}  // namespace
}  // namespace qeb
