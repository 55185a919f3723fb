#pragma once
// Where every picture sits in the sprite atlas. The game cuts its pictures
// out of the atlas at these rectangles (right and bottom edges excluded), so
// they are fixed; the generator draws each picture into its own rectangle
// and the contact sheet frames them.
#include <array>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace gen {

using qeb::TRect;

constexpr int kAtlasWidth = 370;
constexpr int kAtlasHeight = 360;
constexpr int kBossSize = 35;
constexpr int kBossFrames = 21;

// Paddle size classes 1, 2, 3.
constexpr std::array<TRect, 4> kPaddle = {{{}, {37, 0, 68, 11}, {0, 0, 37, 11}, {68, 0, 112, 11}}};
constexpr TRect Capsule(int kind) { return {236 + 15 * kind, 10, 251 + 15 * kind, 20}; }
// The steel and bonus bricks are 10 rows high here; the game copies 9.
constexpr TRect kSteelBrick{251, 0, 270, 10};
constexpr TRect kBonusBrick{271, 0, 290, 10};
constexpr TRect kFlashBrick{291, 0, 310, 10};
constexpr TRect BossWall(int code) { return {20 * code - 1020, 323, 20 * code - 1000, 333}; }
constexpr TRect BossTarget(int code) { return {20 * code - 1176, 313, 20 * code - 1156, 323}; }

// The zodiac emblems, by level 1 to 12 (index 0 unused), and the sign each
// level shows as a code point of the zodiac block U+2648 (Aries) .. U+2653.
constexpr std::array<int, 13> kEmblemX = {0, 11, 69, 127, 187, 247, 307, 11, 69, 127, 187, 247, 307};
constexpr std::array<int, 13> kEmblemY = {0, 82, 82, 82, 82, 82, 82, 143, 143, 143, 143, 143, 143};
constexpr std::array<char32_t, 13> kSign = {0,      0x2648, 0x2649, 0x264A, 0x264B, 0x264C, 0x264D,
                                            0x2653, 0x2651, 0x2650, 0x264F, 0x264E, 0x2652};
constexpr TRect Emblem(int level) {
  return {kEmblemX[level], kEmblemY[level], kEmblemX[level] + 50, kEmblemY[level] + 47};
}
// The lit level markers, by level; each lies over the panel slot of the
// same x, fifteen panel rows lower.
constexpr std::array<TRect, 13> kMarker = {{{},
                                            {2, 61, 17, 71},
                                            {18, 61, 33, 71},
                                            {34, 61, 48, 71},
                                            {50, 61, 64, 71},
                                            {67, 61, 80, 71},
                                            {82, 61, 96, 71},
                                            {208, 61, 222, 71},
                                            {192, 61, 206, 71},
                                            {176, 61, 190, 71},
                                            {160, 61, 174, 71},
                                            {144, 61, 158, 71},
                                            {128, 61, 142, 71}}};

// The status panel background, drawn to the panel with a shift of 11 rows,
// and the stretches of it the panel puts back.
constexpr TRect kPanel{0, 11, 224, 62};
constexpr int kPanelShift = 11;
constexpr TRect kMarkerStrip{1, 41, 224, 61};
constexpr TRect kLivesBox{2, 14, 59, 36};
constexpr TRect kScoreBox{160, 21, 222, 34};
constexpr TRect kNetBox{97, 17, 127, 33};
constexpr TRect kSoundPlace{65, 17, 85, 32};  // where the sound icon lands
constexpr TRect kBossMarker{224, 0, 251, 16};
constexpr TRect kLivesBar{227, 33, 282, 53};    // all eleven marks
constexpr TRect kLivesFrame{224, 31, 283, 55};  // the cyan frame round them
constexpr TRect kLivesWhite{283, 31, 370, 55};
constexpr TRect kSoundOn{224, 246, 244, 261};
constexpr TRect kSoundOff{246, 246, 266, 261};

constexpr TRect kTitleLogo{0, 203, 224, 263};
constexpr TRect kTitleFooter{0, 263, 224, 324};
constexpr TRect kMakerLogoSmall{224, 291, 284, 304};
constexpr TRect kMakerLogo{284, 291, 369, 310};
constexpr TRect kSignature{0, 333, 173, 359};
constexpr TRect kGameOver{224, 266, 351, 291};
constexpr TRect kNameBox{224, 203, 351, 246};

struct Entry {
  std::string label;
  TRect rect;
  int layer;  // 0: a picture of its own; 1: a stretch of the panel
};

// Every named rectangle, for the contact sheet.
std::vector<Entry> Entries();

}  // namespace gen
