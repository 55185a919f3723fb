#pragma once
// Where every picture of the game sits in the sprite atlas Pic and in the
// boss strip PBoss. The game cuts its pictures out at these rectangles
// (right and bottom edges excluded) and copies them at the same size; the
// atlas generator draws each picture into its own rectangle; the tests look
// for the pictures here. This is the one place the numbers are written.
#include <array>

#include "game/codes.h"
#include "render/canvas.h"

namespace qeb {

constexpr int kAtlasWidth = 370, kAtlasHeight = 360;
// The boss strip: 21 frames of 35 x 35, stacked from the top.
constexpr int kBossFrameSize = 35, kBossFrameCount = 21;
constexpr int kBossStripWidth = kBossFrameSize, kBossStripHeight = kBossFrameSize * kBossFrameCount;

// ---- the playfield's pictures ------------------------------------------------

// PaddleSprites, by size class 1 to 3 (slot 0 unused). SetPaddleSize keeps
// the current one's place and width in Paddle, and the drawing cuts it out
// with PaddleSprite.
constexpr std::array<TRect, 4> kPaddleSprites = {{{}, {37, 0, 68, 11}, {0, 0, 37, 11}, {68, 0, 112, 11}}};
constexpr TRect PaddleSprite(int spriteX, int width) { return {spriteX, 0, spriteX + width, 11}; }

// CapsuleSprites, 15 x 10, by capsule kind 1 to kCapsuleKinds.
constexpr TRect CapsuleSprites(int kind) { return {236 + 15 * kind, 10, 251 + 15 * kind, 20}; }

// The bricks' pictures, each drawn at the top-left corner of its cell box.
// Steel and bonus brick are as high as a plain brick (19 x 9); the flash
// brick is a row taller and also covers the gap row under its cell.
constexpr TRect kSteelBrickSprite{251, 0, 270, 9};
constexpr TRect kBonusBrickSprite{271, 0, 290, 9};
constexpr TRect kFlashBrickSprite{291, 0, 310, 10};
// The boss board's pieces, 20 x 10, covering the whole cell box, by brick
// code: BossWallSprites for 51 to 68, BossTargetSprites for 70 to 73.
constexpr TRect BossWallSprites(int code) { return {20 * code - 1020, 323, 20 * code - 1000, 333}; }
constexpr TRect BossTargetSprites(int code) { return {20 * code - 1176, 313, 20 * code - 1156, 323}; }

// Emblems: the sign of each zodiac board, 50 x 47, at (EmblemX, EmblemY),
// by board 1 to 12 (slot 0 unused); StartLevel picks the place.
constexpr std::array<TPoint, kZodiacBoards + 1> kEmblemPlaces = {{
    {0, 0},                                                                // (no board 0)
    {11, 82},  {69, 82},  {127, 82},  {187, 82},  {247, 82},  {307, 82},   // 1-6
    {11, 143}, {69, 143}, {127, 143}, {187, 143}, {247, 143}, {307, 143},  // 7-12
}};
constexpr TRect Emblems(int emblemX, int emblemY) { return {emblemX, emblemY, emblemX + 50, emblemY + 47}; }
// The emblem repair: the emblem with 5 columns of its black surround on
// either side, so a ball that covered its edge is wiped off too.
constexpr TRect EmblemRepair(int emblemX, int emblemY) {
  return {emblemX - 5, emblemY, emblemX + 55, emblemY + 47};
}

// BossFrames: frame 0 to 20 of the boss strip.
constexpr TRect BossFrames(int frame) {
  return {0, kBossFrameSize * frame, kBossFrameSize, kBossFrameSize * frame + kBossFrameSize};
}

// The closing screen and the name box.
constexpr TRect kMakerLogo{284, 291, 369, 310};
constexpr TRect kSignaturePicture{0, 333, 173, 359};
constexpr TRect kGameOverPicture{224, 266, 351, 291};
constexpr TRect kNameBox{224, 203, 351, 246};

// ---- the status panel's pictures ---------------------------------------------

// PanelBackground lands on the panel 11 rows up (panel pixel (x, y) is atlas
// pixel (x, y + 11)); the panel is 50 rows high, so its last row is clipped.
constexpr TRect kPanelBackground{0, 11, 224, 62};
// Stretches of PanelBackground that the panel copies back over their own
// place, to put back the plain background of their area.
constexpr TRect kMarkerStrip{1, 41, 224, 61};
constexpr TRect kLivesBoxBackground{2, 14, 59, 36};
constexpr TRect kScoreBoxBackground{160, 21, 222, 34};
constexpr TRect kNetBoxBackground{97, 17, 127, 33};
// The sound icon, and in its place when sound is off a copy of the
// background under the icon.
constexpr TRect kSoundOnIcon{224, 246, 244, 261};
constexpr TRect kSoundOffIcon{246, 246, 266, 261};

// LevelMarkers: the lit sign of each zodiac board (slot 0 unused), copied to
// the same x on the panel. Boards 1 to 6 fill the slot row from the left, 7
// to 12 from the right; the middle slot is the boss's.
constexpr std::array<TRect, kZodiacBoards + 1> kLevelMarkers = {{
    {},                                                                          // (no board 0)
    {2, 61, 17, 71},    {18, 61, 33, 71},   {34, 61, 48, 71},                    // 1-3
    {50, 61, 64, 71},   {67, 61, 80, 71},   {82, 61, 96, 71},                    // 4-6
    {208, 61, 222, 71}, {192, 61, 206, 71}, {176, 61, 190, 71},                  // 7-9
    {160, 61, 174, 71}, {144, 61, 158, 71}, {128, 61, 142, 71},                  // 10-12
}};
constexpr TRect kBossMarker{224, 0, 251, 16};

// LivesBar: one mark of 5 pixels per life; the atlas holds eleven. Past 28
// lives the rectangle runs off the atlas, and the copy takes only what the
// atlas holds.
constexpr int kLivesBarMarks = 11;
constexpr TRect LivesBar(int lives) { return {227, 33, 227 + 5 * lives, 53}; }

// ---- the title page's pictures -----------------------------------------------

constexpr TRect kTitleLogo{0, 203, 224, 263};
// One row taller than the room left for it on the title page; that row is
// clipped.
constexpr TRect kTitleFooter{0, 263, 224, 324};
constexpr TRect kMakerLogoSmall{224, 291, 284, 304};

// ---- every entry lies inside its image ---------------------------------------
//
// A rectangle that passed the edge of its image would be cut short by the
// copy without a word. Instead the build stops: the compiler's notes name
// the call of FitsAtlas or FitsBossStrip with the entry that does not fit.
namespace layout_check {

// Never defined: reaching a call of it while the compiler evaluates the
// check below is the error.
void EntryPassesTheEdgeOfItsImage();

constexpr bool Inside(TRect r, int width, int height) {
  return 0 <= r.Left && r.Left < r.Right && r.Right <= width && 0 <= r.Top && r.Top < r.Bottom && r.Bottom <= height;
}
constexpr void FitsAtlas(TRect r) {
  if (!Inside(r, kAtlasWidth, kAtlasHeight)) EntryPassesTheEdgeOfItsImage();
}
constexpr void FitsBossStrip(TRect r) {
  if (!Inside(r, kBossStripWidth, kBossStripHeight)) EntryPassesTheEdgeOfItsImage();
}

constexpr bool EveryEntryFits() {
  for (int size = 1; size <= 3; ++size) FitsAtlas(kPaddleSprites[size]);
  for (int kind = 1; kind <= kCapsuleKinds; ++kind) FitsAtlas(CapsuleSprites(kind));
  FitsAtlas(kSteelBrickSprite);
  FitsAtlas(kBonusBrickSprite);
  FitsAtlas(kFlashBrickSprite);
  for (int code = kBossWallPieces.First; code <= kBossWallPieces.Last; ++code) FitsAtlas(BossWallSprites(code));
  for (int code = kBossTargets.First; code <= kHitTargets.Last; ++code) FitsAtlas(BossTargetSprites(code));
  for (int board = 1; board <= kZodiacBoards; ++board) {
    FitsAtlas(EmblemRepair(kEmblemPlaces[board].X, kEmblemPlaces[board].Y));
    FitsAtlas(kLevelMarkers[board]);
  }
  for (int frame = 0; frame < kBossFrameCount; ++frame) FitsBossStrip(BossFrames(frame));
  FitsAtlas(kMakerLogo);
  FitsAtlas(kSignaturePicture);
  FitsAtlas(kGameOverPicture);
  FitsAtlas(kNameBox);
  FitsAtlas(kPanelBackground);
  FitsAtlas(kMarkerStrip);
  FitsAtlas(kLivesBoxBackground);
  FitsAtlas(kScoreBoxBackground);
  FitsAtlas(kNetBoxBackground);
  FitsAtlas(kSoundOnIcon);
  FitsAtlas(kSoundOffIcon);
  FitsAtlas(kBossMarker);
  FitsAtlas(LivesBar(kLivesBarMarks));
  FitsAtlas(kTitleLogo);
  FitsAtlas(kTitleFooter);
  FitsAtlas(kMakerLogoSmall);
  return true;
}
static_assert(EveryEntryFits());

}  // namespace layout_check

}  // namespace qeb
