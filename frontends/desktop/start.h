#pragma once

namespace qeb {

// Opens the window, runs the form in it until it closes, and returns the
// program's exit status.
int RunDesktop(int argc, char** argv);

// The whole-number factor the client area is drawn at: the largest that
// keeps it within 80% of both the display's usable width and height (a
// portrait screen is narrower than it is tall), at least 1.
int ClientScale(int usable_width, int usable_height);

}  // namespace qeb
