#pragma once
// What the window's title says beside the form's caption: the states of the
// game that the picture leaves to the player's memory.
#include <string>

namespace qeb {

class TForm1;

// " — paused" while a game stands still because the player paused it (not
// while the ball waits on the paddle or the game is over), and " — auto-move"
// while auto-move is on and the game page shows; both, in that order, or
// nothing. UTF-8.
std::string TitleStatus(const TForm1& form);

}  // namespace qeb
