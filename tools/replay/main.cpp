// qeb-tolvan-replay: the game's main window without a screen, driven by a
// script of events (see docs/replay.md).
#include <iostream>
#include <string>
#include <vector>

#include "frontends/headless/driver.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return qeb::replay::ReplayMain(args, std::cin, std::cout, std::cerr);
}
