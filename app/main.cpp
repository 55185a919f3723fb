// The program entry: the SDL shell runs the main window.
#include "platform/sdl/start.h"

int main(int argc, char** argv) { return qeb::RunSdlShell(argc, argv); }
