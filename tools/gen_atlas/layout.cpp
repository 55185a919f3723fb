/*
 * Builds the list of labelled rectangles for the pictures in the atlas and the stretches of its
 * panel. Entries walks the constants and rectangle functions of the header in a fixed order, and
 * Label sets a number between a prefix and a suffix for the numbered ones. Nothing is kept between
 * calls except the constant sign names, so each caller gets a list of its own.
 */
#include "tools/gen_atlas/layout.h"

namespace gen {

namespace {

// Built by appending: GCC 12 misreads "x" + std::to_string(n) at -O2 and
// warns of an overlapping copy.
std::string Label(const char* prefix, int n, const char* suffix = "") {
  std::string s = prefix;
  s.append(std::to_string(n));
  s.append(suffix);
  return s;
}

}  // namespace

std::vector<Entry> Entries() {
  // Indexed by level, so slot 0 is never read. From level 7 on the order leaves the zodiac's and
  // must match kSign in the header: level 7 is Pisces, U+2653.
  static const char* const kSignNames[13] = {"",     "Aries",  "Taurus",      "Gemini",  "Cancer", "Leo",     "Virgo",
                                             "Pisces", "Capricorn", "Sagittarius", "Scorpio", "Libra", "Aquarius"};
  std::vector<Entry> e;
  e.push_back({"PanelBackground", kPanel, 0});
  // Layer 1 marks these five as parts of the panel, since their rectangles lie inside kPanel.
  e.push_back({"MarkerStrip", kMarkerStrip, 1});
  e.push_back({"LivesBox", kLivesBox, 1});
  e.push_back({"ScoreBox", kScoreBox, 1});
  e.push_back({"NetBox", kNetBox, 1});
  e.push_back({"sound", kSoundPlace, 1});
  e.push_back({"paddle 2", kPaddle[2], 0});
  e.push_back({"paddle 1", kPaddle[1], 0});
  e.push_back({"paddle 3", kPaddle[3], 0});
  for (int k = 1; k <= 6; ++k) e.push_back({Label("c", k), Capsule(k), 0});
  e.push_back({"steel", kSteelBrick, 0});
  e.push_back({"bonus", kBonusBrick, 0});
  e.push_back({"flash", kFlashBrick, 0});
  // BossWall turns the code into a column: 51 starts at x 0, 68 at x 340.
  for (int c = 51; c <= 68; ++c) e.push_back({std::to_string(c), BossWall(c), 0});
  for (int c = 70; c <= 73; ++c) e.push_back({std::to_string(c), BossTarget(c), 0});
  for (int l = 1; l <= 12; ++l)
    e.push_back({Label("L", l, (std::string(" ") + kSignNames[l]).c_str()), Emblem(l), 0});
  for (int l = 1; l <= 12; ++l) e.push_back({std::to_string(l), kMarker[l], 0});
  e.push_back({"BossMarker", kBossMarker, 0});
  e.push_back({"LivesBar", kLivesBar, 0});
  e.push_back({"SoundOn", kSoundOn, 0});
  e.push_back({"SoundOff", kSoundOff, 0});
  e.push_back({"TitleLogo", kTitleLogo, 0});
  e.push_back({"TitleFooter", kTitleFooter, 0});
  e.push_back({"MakerLogoSmall", kMakerLogoSmall, 0});
  e.push_back({"MakerLogo", kMakerLogo, 0});
  e.push_back({"SignaturePicture", kSignature, 0});
  e.push_back({"GameOverPicture", kGameOver, 0});
  e.push_back({"NameBox", kNameBox, 0});
  return e;
}

}  // namespace gen
