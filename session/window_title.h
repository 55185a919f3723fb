#pragma once
// What the window's title says beside the form's caption: the states of the
// game that the picture leaves to the player's memory.
#include <string>

namespace qeb {

class TForm1;

// The game's name: the window's title while the form has no caption, and
// the title of its message boxes and of the page.
inline constexpr const char* kGameTitle = "QEB Tolvan";

// " — paused" while a game stands still because the player paused it (not
// while the ball waits on the paddle or the game is over), and " — auto-move"
// while auto-move is on and the game page shows; both, in that order, or
// nothing. UTF-8.
std::string TitleStatus(const TForm1& form);

// The whole title: the form's caption (code page 1252), or the game's name
// without one, then its status. UTF-8.
std::string WindowTitle(const TForm1& form);

}  // namespace qeb
