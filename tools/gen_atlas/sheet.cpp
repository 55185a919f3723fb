// The contact sheet: the atlas and the boss frames blown up four times, each
// entry framed and named, to judge the pictures by eye.
#include <string>
#include <vector>

#include "tools/gen_atlas/atlas.h"
#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/picture_areas.h"
#include "tools/gen_atlas/quantize.h"

namespace gen {

namespace {

// Sheet pixels per picture pixel, in both directions.
constexpr int kScale = 4;

struct Entry {
  std::string label;
  TRect rect;
  int layer;  // 0: a picture of its own; 1: a stretch of the panel
};

// Built by appending: GCC 12 misreads "x" + std::to_string(n) at -O2 and
// warns of an overlapping copy.
std::string Numbered(const char* prefix, int n, const char* suffix = "") {
  std::string s = prefix;
  s.append(std::to_string(n));
  s.append(suffix);
  return s;
}

// Every named rectangle, framed on the sheet in this order.
std::vector<Entry> Entries() {
  // Indexed by board, with slot 0 unused. The order from 7 on has to agree with kSign, where board
  // 7 is U+2653, Pisces.
  static const char* const kSignNames[kZodiacBoards + 1] = {
      "", "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
      "Pisces", "Capricorn", "Sagittarius", "Scorpio", "Libra", "Aquarius"};
  std::vector<Entry> e = {
      {"PanelBackground", kPanelBackground, 0}, {"MarkerStrip", kMarkerStrip, 1},
      {"LivesBox", kLivesBoxBackground, 1},     {"ScoreBox", kScoreBoxBackground, 1},
      {"NetBox", kNetBoxBackground, 1},         {"sound", kSoundPlace, 1},
  };
  // Size 2 is listed before 1 and 3; the label carries the size, not the place in the list.
  for (int size : {2, 1, 3}) e.push_back({Numbered("paddle ", size), kPaddleSprites[size], 0});
  for (int k = 1; k <= kCapsuleKinds; ++k) e.push_back({Numbered("c", k), CapsuleSprites(k), 0});
  e.insert(e.end(), {{"steel", kSteelBrickArea, 0}, {"bonus", kBonusBrickArea, 0}, {"flash", kFlashBrickSprite, 0}});
  for (int c = kBossWallPieces.First; c <= kBossWallPieces.Last; ++c)
    e.push_back({std::to_string(c), BossWallSprites(c), 0});
  // One run from the first boss target to the last hit target, so any code between the two ranges
  // is listed as well.
  for (int c = kBossTargets.First; c <= kHitTargets.Last; ++c) e.push_back({std::to_string(c), BossTargetSprites(c), 0});
  // The temporary string lives until the whole statement ends, so the pointer from c_str() stays
  // valid while Numbered copies it.
  for (int l = 1; l <= kZodiacBoards; ++l)
    e.push_back({Numbered("L", l, (std::string(" ") + kSignNames[l]).c_str()), Emblem(l), 0});
  for (int l = 1; l <= kZodiacBoards; ++l) e.push_back({std::to_string(l), kLevelMarkers[l], 0});
  e.insert(e.end(), {{"BossMarker", kBossMarker, 0},
                     {"LivesBar", LivesBar(kLivesBarMarks), 0},
                     {"SoundOn", kSoundOnIcon, 0},
                     {"SoundOff", kSoundOffIcon, 0},
                     {"TitleLogo", kTitleLogo, 0},
                     {"TitleFooter", kTitleFooter, 0},
                     {"MakerLogoSmall", kMakerLogoSmall, 0},
                     {"MakerLogo", kMakerLogo, 0},
                     {"SignaturePicture", kSignaturePicture, 0},
                     {"GameOverPicture", kGameOverPicture, 0},
                     {"NameBox", kNameBox, 0}});
  return e;
}

// Each source pixel becomes a solid 4 x 4 block without blending, so single pixels stay countable.
// With the origin at 24, source column 2 covers sheet columns 32 to 35.
void Blow(Bitmap& sheet, int ox, int oy, const Bitmap& src) {
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      sheet.FillRect({ox + x * kScale, oy + y * kScale, ox + (x + 1) * kScale, oy + (y + 1) * kScale}, src.Pixel(x, y));
}

// Draws one pixel wide just inside r, whose right and bottom edges are excluded. Dashes are 4 on
// and 4 off, counted from the sheet's origin and not from r, so those of neighbouring frames line
// up.
void Frame(Bitmap& sheet, TRect r, TColor c, bool dashed) {
  for (int x = r.Left; x < r.Right; ++x)
    if (!dashed || (x / 4) % 2 == 0) {
      sheet.SetPixel(x, r.Top, c);
      sheet.SetPixel(x, r.Bottom - 1, c);
    }
  for (int y = r.Top; y < r.Bottom; ++y)
    if (!dashed || (y / 4) % 2 == 0) {
      sheet.SetPixel(r.Left, y, c);
      sheet.SetPixel(r.Right - 1, y, c);
    }
}

void Label(Bitmap& sheet, int x, int y, const std::string& text, TColor c) {
  // Static, so the font is looked up on the first call only.
  static const std::string face = FindFont("DejaVu Sans:bold");
  const Mask m = RenderText(face, 11, text, false);
  // A black plate keeps the text readable over any picture; it is 2 wider than the text, which
  // starts 1 in, leaving a pixel on either side.
  sheet.FillRect({x, y, x + m.width + 2, y + m.height}, Rgb(0, 0, 0));
  DrawMask(sheet, m, x + 1, y, c, TRect{0, 0, sheet.Width(), sheet.Height()});
}

}  // namespace

// Lays the enlarged atlas on the left and the boss frames in three columns to its right. The atlas
// must be blown up before its entries are framed, or it would paint over the frames and names.
Bitmap DrawContactSheet(const Bitmap& atlas, const IndexedImage& boss) {
  const int margin = 24;
  const int boss_x = margin * 2 + kAtlasWidth * kScale;
  // Column spacing: a frame's enlarged width and a gap of 20, so frames of 35 pixels would stand
  // 160 apart.
  const int pitch = kBossFrameSize * kScale + 20;
  Bitmap sheet(boss_x + 3 * pitch + margin, margin * 2 + kAtlasHeight * kScale, Rgb(48, 48, 52));
  Label(sheet, margin, 4, "sprite atlas 370 x 360, 4x (cyan dashed: stretches of PanelBackground)", Rgb(255, 255, 255));
  Blow(sheet, margin, margin, atlas);
  // Later entries draw over earlier ones; the panel comes first, so the dashed stretches inside it
  // stay visible.
  for (const Entry& e : Entries()) {
    // Atlas coordinates to sheet coordinates, with the same margin and scale as Blow used, so
    // frames fall on block edges.
    const TRect r{margin + e.rect.Left * kScale, margin + e.rect.Top * kScale, margin + e.rect.Right * kScale,
                  margin + e.rect.Bottom * kScale};
    const TColor c = e.layer == 1 ? Rgb(0, 255, 255) : Rgb(255, 0, 255);
    Frame(sheet, r, c, e.layer == 1);
    if (e.layer == 1) {
      // Names of stretches go to the bottom right, away from the top left corner where picture
      // names stand. The width is estimated at 7 pixels a letter, so "NetBox" starts 46 left of
      // the edge.
      Label(sheet, r.Right - 4 - 7 * static_cast<int>(e.label.size()), r.Bottom - 14, e.label, c);
    } else {
      Label(sheet, r.Left + 1, r.Top + 1, e.label, Rgb(255, 160, 255));
    }
  }
  Label(sheet, boss_x, 4, "boss strip, frames 0..20, 4x", Rgb(255, 255, 255));
  // Blow needs real colours, so the indexed strip is expanded first.
  const Bitmap frames = Expand(boss);
  for (int f = 0; f < kBossFrameCount; ++f) {
    Bitmap one(kBossFrameSize, kBossFrameSize);
    // The frames are stacked downwards in the strip, so frame f begins at row f times the frame
    // size.
    Copy(one, 0, 0, frames, {0, f * kBossFrameSize, kBossFrameSize, (f + 1) * kBossFrameSize});
    // Filled row by row, three across: frame 7 goes to column 1, row 2. Rows stand 4 further apart
    // than columns, which leaves room for the number below.
    const int x = boss_x + (f % 3) * pitch, y = margin + (f / 3) * (pitch + 4);
    Blow(sheet, x, y, one);
    // One pixel larger on every side, so the line runs round the picture and hides none of it.
    Frame(sheet, {x - 1, y - 1, x + kBossFrameSize * kScale + 1, y + kBossFrameSize * kScale + 1}, Rgb(255, 0, 255), false);
    Label(sheet, x, y + kBossFrameSize * kScale + 2, std::to_string(f), Rgb(255, 160, 255));
  }
  return sheet;
}

}  // namespace gen
