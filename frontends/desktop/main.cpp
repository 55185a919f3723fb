// The program entry: the desktop shell runs the main window.
#include "frontends/desktop/start.h"

int main(int argc, char** argv) { return qeb::RunDesktop(argc, argv); }
