#include "app/form.h"

#include <string>

#include "app/virtual_keys.h"

namespace qeb {
namespace {

// The hidden commands are armed by Q and then T.
constexpr std::uint16_t vkFirstAccess = vkQ, vkSecondAccess = vkT;

}  // namespace

void TForm1::FormKeyDown(std::uint16_t Key) {
  // The name box keeps every key for itself until the name is accepted.
  if (NameEntry) return;
  // Enter starts a game, and the same press then goes on as a key of the
  // game page (where it matches nothing, or acts as an armed command).
  if (Notebook1.PageIndex == kTitlePage && Key == vkReturn) ZZasClick();
  if (Notebook1.PageIndex == kTitlePage) return;

  Label1.Caption = std::to_string(Key);

  if (Key == vkRight) {
    PaddleMove = moveRight;
  } else if (Key == vkLeft) {
    PaddleMove = moveLeft;
  } else if (Key == vkM) {
    AutoMove = !AutoMove;
  } else if (Key == vkSpace) {
    // Releases the ball at a board start, ends a pause, and after a game
    // over without a name entry goes back to the title page.
    Waiting = false;
    BallHeld = false;
    if (Board.Lives == 0) Notebook1.PageIndex = kTitlePage;
    CheatState = 0;
  } else if (Key == vkPause) {
    Waiting = true;
  } else if (Key == vkL && CheatState == 2) {
    Board.Lives = 11;
    DrawStatusPanel();
    DrawMovingObjects();
  } else if (Key >= vkF1 && Key <= vkF3 && CheatState == 2) {
    PaddleSize = static_cast<std::uint8_t>(Key - vkF1 + 1);
    SetPaddleSize(PaddleSize);
    DrawMovingObjects();
    CheatState = 0;
  } else if (CheatState == 2) {
    // A board by its key; any other key starts the current board again.
    if (Key >= vk1 && Key <= vk9) {
      Board.Level = static_cast<std::uint8_t>(Key - vk0);
    } else if (Key == vk0) {
      Board.Level = 10;
    } else if (Key == vkMinus) {
      Board.Level = 11;
    } else if (Key == vkEquals) {
      Board.Level = 12;
    } else if (Key == vkBackslash) {
      Board.Level = kFlashBoard;
    } else if (Board.Level == kBossBoard) {
      // The boss board started on its own would have no boss, and could
      // never be won; starting it again means going back to board 13.
      Board.Level = kFlashBoard;
    }
    // Boards 16 to 20 simply start again at the speeds of a board start.
    StartLevel();
    CheatState = 0;
  } else if (Key == vkFirstAccess) {
    CheatState = 1;
  } else if (Key == vkSecondAccess && CheatState == 1) {
    CheatState = 2;
  } else {
    CheatState = 0;
  }

  // S and M also update the panel, whatever the key did above (an armed S
  // restarts the board first, then switches the sound).
  if (Key == vkS) {
    SoundOn = !SoundOn;
    DrawStatusPanel();
  }
  if (Key == vkM) DrawStatusPanel();
}

void TForm1::FormKeyUp(std::uint16_t /*Key*/) {
  // Any key coming up stops the paddle, unless it moves by itself.
  if (Notebook1.PageIndex != kTitlePage && !AutoMove) PaddleMove = moveStill;
}

}  // namespace qeb
