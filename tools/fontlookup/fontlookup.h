#pragma once
// Finding font files through fontconfig, for the asset generators: the game
// itself draws from pictures they made and never looks for a font.
#include <string>

namespace qeb {

// Asks fontconfig for a face ("sans-serif:bold", ...) and returns its file,
// or "" when nothing matches. With exact_family, only a face of that very
// family counts (fontconfig otherwise answers with its best substitute).
std::string FindFontFile(const char* pattern, const char* exact_family = nullptr);

// Lets fontconfig free its configuration, which it otherwise keeps until the
// process ends (and the leak checker of the test build reports).
void ReleaseFontLookup();

}  // namespace qeb
