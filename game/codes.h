#pragma once
// The game's codes, each named once: what a board cell holds, what a
// capsule does when the paddle catches it, which sound plays, which way the
// ball and the paddle go, and the boards with a role of their own. The
// numbers are the game's own: the level table, recorded games and the
// replay driver's output all carry them.
#include <cstdint>

namespace qeb {

// ---- brick codes, as Board.Cells holds them ---------------------------------
//
//   code    brick              picture               when the ball hits it
//   0       empty              black                 never hit: the scan skips it
//   1..7    ordinary brick     colours of its value  drops by one, scores 2 x new value + Level + 6
//   11      steel brick        SteelBrickSprite      bounces only
//   21..40  bonus brick        BonusBrickSprite      empties; a capsule of kind code - 20 falls
//   41      spent flash brick  FlashBrickSprite      bounces only
//   42..44  flash brick        FlashBrickSprite      as an ordinary brick, and the field flashes
//                                                    white and loses its bottom row; the hit
//                                                    that leaves 42 arms the boss round
//   51..68  boss wall piece    BossWallSprites       bounces only
//   70, 71  boss target        BossTargetSprites     becomes 72, 73; scores 1111 + RandomBelow(300)
//   72, 73  hit target         BossTargetSprites     bounces only
//   80      invisible block    nothing               bounces only
//
// The ordinary brick's rule reaches every value up to 10, and any other
// nonzero code only turns the ball. Every hit plays kSoundBrickHit.

// A run of codes, both ends included.
struct TCodeRange {
  std::uint8_t First;
  std::uint8_t Last;
  constexpr bool Holds(int code) const { return code >= First && code <= Last; }
};

constexpr std::uint8_t kEmptyCell = 0;
constexpr TCodeRange kOrdinaryBricks{1, 7};    // the values with colours of their own
constexpr TCodeRange kOrdinaryHitCodes{1, 10};  // the values the ordinary brick's rule takes
constexpr std::uint8_t kSteelBrick = 11;
constexpr TCodeRange kBonusBricks{21, 40};
constexpr std::uint8_t kSpentFlashBrick = 41;
constexpr TCodeRange kFlashBricks{42, 44};
constexpr TCodeRange kBossWallPieces{51, 68};
constexpr TCodeRange kBossTargets{70, 71};
constexpr TCodeRange kHitTargets{72, 73};
constexpr std::uint8_t kInvisibleBlock = 80;

// A boss target once hit: its lamp goes out.
constexpr std::uint8_t HitTarget(std::uint8_t target) {
  return static_cast<std::uint8_t>(target + kHitTargets.First - kBossTargets.First);
}

// ---- capsule kinds ----------------------------------------------------------
//
// A bonus brick of code k lets fall a capsule of kind k - 20. What catching
// it with the paddle does:
//
//   kind  code  capsule      effect
//   1     21    extra life   Lives + 1, with no limit of its own
//   2     22    wide paddle  PaddleSize + 1, at most 3, applied by SetPaddleSize
//   3     23    points       Score + 4 x Level + 50
//   4     24    (no board holds code 24)  nothing
//   5     25    net          the safety net holds for 25 seconds, afresh if one runs
//   6     26    lose life    a life lost, as when the ball reaches the bottom edge
//   7..20 27..40 (no board holds these codes)  nothing
//
// Each kind up to kCapsuleKinds has its picture in the atlas (CapsuleSprites).
constexpr std::uint8_t kCapsuleExtraLife = 1;
constexpr std::uint8_t kCapsuleWidePaddle = 2;
constexpr std::uint8_t kCapsulePoints = 3;
constexpr std::uint8_t kCapsuleNet = 5;
constexpr std::uint8_t kCapsuleLoseLife = 6;
constexpr int kCapsuleKinds = 6;

constexpr std::uint8_t CapsuleKindOf(std::uint8_t bonusBrick) {
  return static_cast<std::uint8_t>(bonusBrick - kBonusBricks.First + 1);
}

// ---- sounds, by the number PlaySound takes -----------------------------------
constexpr std::uint8_t kSoundBounce = 1;      // off a wall, the paddle or the net; the boss round's random turn
constexpr std::uint8_t kSoundNoRole = 2;      // in the clip, but no event plays it
constexpr std::uint8_t kSoundBrickHit = 3;    // the ball hits a cell that is not empty
constexpr std::uint8_t kSoundBoardStart = 4;  // every StartLevel
constexpr std::uint8_t kSoundLifeLost = 5;
constexpr std::uint8_t kSoundGameOver = 6;    // right after kSoundLifeLost for the last life, cutting it off
constexpr int kSoundCount = 6;

// ---- directions and motions -------------------------------------------------
constexpr std::uint8_t dirLeft = 1, dirRight = 2;                    // BallDirX
constexpr std::uint8_t dirUp = 1, dirDown = 2;                       // BallDirY
constexpr std::uint8_t moveStill = 0, moveLeft = 1, moveRight = 2;  // PaddleMove

// ---- boards with a role of their own -----------------------------------------
// Boards 1 to 12 each show a sign of the zodiac (an emblem on the playfield,
// a lit marker on the panel). Board 13's flash brick leads into the boss
// round on board 14; boards 15 to 19 follow one another without a restart,
// and the empty board 20 is the closing screen.
constexpr int kZodiacBoards = 12;
constexpr int kFlashBoard = 13;
constexpr int kBossBoard = 14;
constexpr int kClosingBoard = 20;

}  // namespace qeb
