#include "app/form.h"

namespace qeb {

void TForm1::LoseLife() {
  // A second loss in the tick that already ended the game (two lose-life
  // capsules, or one caught on the closing screen) finds no life to take.
  // Taking one would wrap the byte to 255 and undo the game over, so it is
  // ignored.
  if (Board.Lives == 0) return;

  --Board.Lives;
  PlaySound(kSoundLifeLost);
  if (Board.Lives == 0) {
    Waiting = true;  // the ball is not held in play, so the tick stops
    PlaySound(kSoundGameOver);
    DrawStatusPanel();
    if (!BeginNameEntry()) BlitToPad(kGameOverPicture, {50, 150});
  }
  DrawStatusPanel();
}

// Once a second, whatever the game is doing: the net's time runs on through
// pauses, board starts and the title page.
// The second's count runs down only while there is one.
bool TForm1::Timer2WouldIdle() const { return NetSeconds == 0; }

void TForm1::Timer2Timer() {
  if (NetSeconds == 0) return;
  --NetSeconds;
  if (NetSeconds == 0) {
    Pad.Canvas.Pen.Color = clBlack;
    Pad.Canvas.MoveTo(1, Pad.Height() - 22);
    Pad.Canvas.LineTo(Pad.Width() - 1, Pad.Height() - 22);
  }
  DrawStatusPanel();
}

}  // namespace qeb
