// The shipped pictures: their file formats, and the rules the game's drawing
// relies on (patches that put back the panel exactly, the emblems' black
// surround, the lives bar's frame, the markers inside their slots, boss
// pieces that join, a boss animation that loops).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/level_table.h"
#include "render/atlas_layout.h"
#include "render/images.h"
#include "render/png.h"
#include "tests/unit/test_support.h"

#include <png.h>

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
    int colour_type;  // 2 RGB, 3 palette, 6 RGBA
    int depth;
  };
  const Case cases[] = {
      {"atlas.png", kAtlasWidth, kAtlasHeight, 2, 8},
      {"boss.png", kBossStripWidth, kBossStripHeight, 3, 8},
      {"icon-16.png", 16, 16, 3, 4},
      {"icon-32.png", 32, 32, 3, 4},   {"icon-48.png", 48, 48, 6, 8},   {"icon-64.png", 64, 64, 6, 8},
      {"icon-128.png", 128, 128, 6, 8}, {"icon-192.png", 192, 192, 6, 8}, {"icon-256.png", 256, 256, 6, 8},
      {"icon-512.png", 512, 512, 6, 8},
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

// The icon is a rounded square: on a desktop of any colour its corners
// show what lies behind, its edges and middle are solid. The small ones,
// in sixteen colours, are opaque or not pixel by pixel; the large ones
// soften the corners' edge.
TEST(AtlasFiles, IconsHaveTransparentCorners) {
  for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
    const std::string file = "icon-" + std::to_string(size) + ".png";
    SCOPED_TRACE(file);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, AssetPath(file).c_str())) << png.message;
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) << png.message;
    ASSERT_EQ(png.width, static_cast<unsigned>(size));
    auto alpha = [&](int x, int y) { return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3]; };
    const int last = size - 1, mid = size / 2;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{mid, 0}, {0, mid}, {last, mid}, {mid, last}, {mid, mid}})
      EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
    int soft = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) soft += alpha(x, y) != 0 && alpha(x, y) != 255;
    if (size <= 32) {
      EXPECT_EQ(soft, 0);
    } else {
      EXPECT_GT(soft, 4);
    }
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
      {"MarkerStrip", kMarkerStrip, {1, 30}},
      {"LivesBoxBackground", kLivesBoxBackground, {2, 3}},
      {"ScoreBoxBackground", kScoreBoxBackground, {160, 10}},
      {"NetBoxBackground", kNetBoxBackground, {97, 6}},
      {"SoundOffIcon", kSoundOffIcon, {65, 6}},
  };
  const int shift = kPanelBackground.Top;
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    int wrong = 0;
    for (int y = 0; y < p.src.Height(); ++y)
      for (int x = 0; x < p.src.Width(); ++x)
        if (A().Pixel(p.src.Left + x, p.src.Top + y) != A().Pixel(p.dest.X + x, p.dest.Y + y + shift)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
  // The sound-on icon stands on the same background and differs from it.
  const TRect on = kSoundOnIcon, off = kSoundOffIcon;
  int differ = 0;
  for (int y = 0; y < on.Height(); ++y)
    for (int x = 0; x < on.Width(); ++x)
      differ += A().Pixel(on.Left + x, on.Top + y) != A().Pixel(off.Left + x, off.Top + y);
  EXPECT_GT(differ, 40);
}

// The emblems as the game's own level start picks them: grey on black, with
// black for 5 columns either side so the emblem repair shows them on black.
TEST_F(AtlasTest, EmblemsAreGreyOnBlackWithABlackSurround) {
  test::TempDir dir;
  HeadlessPlatform platform(dir.path());
  TForm1 form(platform);
  std::set<std::pair<int, int>> seen;
  for (int level = 1; level <= kZodiacBoards; ++level) {
    SCOPED_TRACE(level);
    form.Board.Level = static_cast<std::uint8_t>(level);
    form.StartLevel();
    const TRect emblem = Emblems(form.EmblemX, form.EmblemY), repair = EmblemRepair(form.EmblemX, form.EmblemY);
    seen.insert({emblem.Left, emblem.Top});
    int surround = 0, coloured = 0, inked = 0;
    for (int y = emblem.Top; y < emblem.Bottom; ++y) {
      for (int x = repair.Left; x < emblem.Left; ++x) surround += !IsBlack(A().Pixel(x, y));
      for (int x = emblem.Right; x < repair.Right; ++x) surround += !IsBlack(A().Pixel(x, y));
      for (int x = emblem.Left; x < emblem.Right; ++x) {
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
  // Eleven marks of 4 columns over the bar's rows, a dark gap after each,
  // from red on the left to green on the right.
  const TRect bar = LivesBar(kLivesBarMarks);
  for (int i = 0; i < kLivesBarMarks; ++i) {
    const int x = bar.Left + 5 * i;
    for (int y = bar.Top; y < bar.Bottom; ++y) {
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
  std::vector<bool> covered(224, false);
  for (int board = 1; board <= kZodiacBoards; ++board) {
    const TRect r = kLevelMarkers[board];
    SCOPED_TRACE(board);
    int yellow = 0, dim_yellow = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        yellow += Yellow(A().Pixel(x, y));
        // The icon goes to panel row 35, which the panel background takes
        // from its own rows.
        dim_yellow += Yellow(A().Pixel(x, y - r.Top + 35 + kPanelBackground.Top));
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
  for (int y = kBossMarker.Top; y < kBossMarker.Bottom; ++y)
    for (int x = kBossMarker.Left; x < kBossMarker.Right; ++x)
      red += Red(A().Pixel(x, y)) > 150 && Green(A().Pixel(x, y)) < 90;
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
  const TRect box = kNameBox, footer = kTitleFooter;
  const Place places[] = {
      {"the name in the name box", {box.Left + 12, box.Top + 23, box.Left + 115, box.Top + 34}, true},
      {"START on the footer", {51, footer.Top + 30, 51 + 42, footer.Top + 43}, false},
      {"TOP-7 on the footer", {126, footer.Top + 30, 126 + 43, footer.Top + 43}, false},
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

// The small lettering is whole pixels: in the name box's caption and the
// small logo's words every pixel is the ground of its row, the ink, or the
// caption's shadow, never a grey mixed of two.
TEST_F(AtlasTest, SmallLetteringHasNoFringe) {
  struct Piece {
    const char* what;
    TRect area;   // in the atlas
    int ground_x;  // a column of plain ground beside the letters
    std::vector<TColor> inks;
    int at_least;  // pixels of the first ink
  };
  const Piece pieces[] = {
      {"the name box's caption", {kNameBox.Left + 12, kNameBox.Top + 6, kNameBox.Left + 115, kNameBox.Top + 16},
       kNameBox.Left + 8, {clWhite, 0x282A32}, 150},
      {"the small logo's words", {kMakerLogoSmall.Left + 16, kMakerLogoSmall.Top + 3, kMakerLogoSmall.Right - 2,
       kMakerLogoSmall.Top + 10}, kMakerLogoSmall.Left + 15, {clBlack}, 50},
  };
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.what);
    int fringe = 0, ink = 0;
    for (int y = p.area.Top; y < p.area.Bottom; ++y)
      for (int x = p.area.Left; x < p.area.Right; ++x) {
        const TColor c = A().Pixel(x, y);
        ink += c == p.inks[0];
        if (c != A().Pixel(p.ground_x, y) && std::find(p.inks.begin(), p.inks.end(), c) == p.inks.end()) ++fringe;
      }
    EXPECT_EQ(fringe, 0);
    EXPECT_GE(ink, p.at_least);
  }
}

// Board 14 places the wall pieces next to one another: where two meet, the
// pipe goes on from one into the next without a step.
TEST_F(AtlasTest, BossWallPiecesJoin) {
  auto piece = [](int code) { return kBossWallPieces.Holds(code) ? BossWallSprites(code) : BossTargetSprites(code); };
  const BoardCells& board = LevelTable[kBossBoard];
  auto code_at = [&](int c, int r) -> int {
    if (c < 1 || c > kColumns || r < 1 || r > kRows) return 0;
    const int code = board[CellIndex(c, r)];
    return kBossWallPieces.Holds(code) || kBossTargets.Holds(code) || kHitTargets.Holds(code) ? code : 0;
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
    const TRect a = BossFrames(f), b = BossFrames(g);
    long d = 0;
    for (int y = 0; y < kBossFrameSize; ++y)
      for (int x = 0; x < kBossFrameSize; ++x) {
        const TColor p = Boss().Pixel(x, a.Top + y), q = Boss().Pixel(x, b.Top + y);
        d += std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) + std::abs(Blue(p) - Blue(q));
      }
    return d;
  };
  const int last = kBossFrameCount - 1;
  long lo = -1, hi = 0;
  for (int f = 0; f <= last; ++f) {
    SCOPED_TRACE(f);
    const TRect r = BossFrames(f);
    for (auto [x, y] : {std::pair{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Left, r.Bottom - 1},
                        {r.Right - 1, r.Bottom - 1}})
      EXPECT_TRUE(IsBlack(Boss().Pixel(x, y)));
    EXPECT_TRUE(Inked(Boss().Pixel(17, r.Top + 10)));  // the ball fills the middle
    const long step = diff(f, (f + 1) % kBossFrameCount);
    EXPECT_GT(step, 0);
    lo = lo < 0 ? step : std::min(lo, step);
    hi = std::max(hi, step);
  }
  // The step from the last frame back to the first is like any other step.
  EXPECT_LE(diff(last, 0), hi);
  EXPECT_GE(diff(last, 0), lo);
}

}  // namespace
}  // namespace qeb
