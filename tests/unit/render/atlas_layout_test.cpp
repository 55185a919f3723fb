// The atlas layout against the game's own numbers. Every other test, the
// blits and the generator take the rectangles from the layout by name, so
// an entry moved there would move everywhere at once and nothing else would
// notice; the places are fixed, and this is where they are held.
#include <gtest/gtest.h>

#include "render/atlas_layout.h"

namespace qeb {
namespace {

TEST(AtlasLayout, EveryEntryAtItsPlace) {
  struct Case {
    const char* entry;
    TRect got;
    TRect want;
  };
  const Case cases[] = {
      {"PaddleSprites class 1", kPaddleSprites[1], {37, 0, 68, 11}},
      {"PaddleSprites class 2", kPaddleSprites[2], {0, 0, 37, 11}},
      {"PaddleSprites class 3", kPaddleSprites[3], {68, 0, 112, 11}},
      {"PaddleSprites as Paddle holds it", PaddleSprite(68, 44), {68, 0, 112, 11}},
      {"CapsuleSprites kind 1", CapsuleSprites(1), {251, 10, 266, 20}},
      {"CapsuleSprites kind 6", CapsuleSprites(6), {326, 10, 341, 20}},
      {"SteelBrickSprite", kSteelBrickSprite, {251, 0, 270, 9}},
      {"BonusBrickSprite", kBonusBrickSprite, {271, 0, 290, 9}},
      {"FlashBrickSprite", kFlashBrickSprite, {291, 0, 310, 10}},
      {"BossWallSprites 51", BossWallSprites(51), {0, 323, 20, 333}},
      {"BossWallSprites 68", BossWallSprites(68), {340, 323, 360, 333}},
      {"BossTargetSprites 70", BossTargetSprites(70), {224, 313, 244, 323}},
      {"BossTargetSprites 73", BossTargetSprites(73), {284, 313, 304, 323}},
      {"Emblems of board 1", Emblems(kEmblemPlaces[1].X, kEmblemPlaces[1].Y), {11, 82, 61, 129}},
      {"Emblems of board 7", Emblems(kEmblemPlaces[7].X, kEmblemPlaces[7].Y), {11, 143, 61, 190}},
      {"Emblems of board 12", Emblems(kEmblemPlaces[12].X, kEmblemPlaces[12].Y), {307, 143, 357, 190}},
      {"emblem repair of board 2", EmblemRepair(kEmblemPlaces[2].X, kEmblemPlaces[2].Y), {64, 82, 124, 129}},
      {"BossFrames 0", BossFrames(0), {0, 0, 35, 35}},
      {"BossFrames 20", BossFrames(20), {0, 700, 35, 735}},
      {"PanelBackground", kPanelBackground, {0, 11, 224, 62}},
      {"MarkerStrip", kMarkerStrip, {1, 41, 224, 61}},
      {"LevelMarkers of board 1", kLevelMarkers[1], {2, 61, 17, 71}},
      {"LevelMarkers of board 6", kLevelMarkers[6], {82, 61, 96, 71}},
      {"LevelMarkers of board 7", kLevelMarkers[7], {208, 61, 222, 71}},
      {"LevelMarkers of board 12", kLevelMarkers[12], {128, 61, 142, 71}},
      {"BossMarker", kBossMarker, {224, 0, 251, 16}},
      {"LivesBoxBackground", kLivesBoxBackground, {2, 14, 59, 36}},
      {"LivesBar with 11 lives", LivesBar(11), {227, 33, 282, 53}},
      {"LivesBar with 1 life", LivesBar(1), {227, 33, 232, 53}},
      {"ScoreBoxBackground", kScoreBoxBackground, {160, 21, 222, 34}},
      {"SoundOnIcon", kSoundOnIcon, {224, 246, 244, 261}},
      {"SoundOffIcon", kSoundOffIcon, {246, 246, 266, 261}},
      {"NetBoxBackground", kNetBoxBackground, {97, 17, 127, 33}},
      {"TitleLogo", kTitleLogo, {0, 203, 224, 263}},
      {"TitleFooter", kTitleFooter, {0, 263, 224, 324}},
      {"MakerLogoSmall", kMakerLogoSmall, {224, 291, 284, 304}},
      {"MakerLogo", kMakerLogo, {284, 291, 369, 310}},
      {"SignaturePicture", kSignaturePicture, {0, 333, 173, 359}},
      {"GameOverPicture", kGameOverPicture, {224, 266, 351, 291}},
      {"NameBox", kNameBox, {224, 203, 351, 246}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.entry << ": (" << c.got.Left << ", " << c.got.Top << ")-(" << c.got.Right << ", "
                             << c.got.Bottom << ")";
  }
}

// The emblems by board: the upper row for boards 1 to 6, the lower for 7
// to 12, from the left in both.
TEST(AtlasLayout, EmblemPlacesByBoard) {
  const int xs[] = {11, 69, 127, 187, 247, 307};
  for (int board = 1; board <= kZodiacBoards; ++board) {
    EXPECT_EQ(kEmblemPlaces[board], (TPoint{xs[(board - 1) % 6], board <= 6 ? 82 : 143})) << "board " << board;
  }
}

// The build's own check of the layout: an entry may reach the last column
// and row of its image, not one pixel further, and must not be empty.
static_assert(layout_check::Inside({0, 0, kAtlasWidth, kAtlasHeight}, kAtlasWidth, kAtlasHeight));
static_assert(!layout_check::Inside({284, 291, kAtlasWidth + 1, 310}, kAtlasWidth, kAtlasHeight));
static_assert(!layout_check::Inside({0, 333, 173, kAtlasHeight + 1}, kAtlasWidth, kAtlasHeight));
static_assert(!layout_check::Inside({-1, 0, 20, 10}, kAtlasWidth, kAtlasHeight));
static_assert(!layout_check::Inside({20, 0, 20, 10}, kAtlasWidth, kAtlasHeight));
static_assert(!layout_check::Inside(BossFrames(kBossFrameCount), kBossStripWidth, kBossStripHeight));

}  // namespace
}  // namespace qeb
