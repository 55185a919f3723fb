#pragma once
// The game's two faces as the glyph table is made from them: DejaVu Sans,
// regular and bold, 8 points at 96 dpi, rendered by SDL2_ttf without
// anti-aliasing and with FreeType's monochrome hinting, so the letters stay
// crisp when the window is scaled up.
#include <string>

#include "render/glyphs.h"

namespace gen {

struct GlyphFaces {
  std::string regular;  // font files; empty when fontconfig has none
  std::string bold;
  bool Found() const { return !regular.empty() && !bold.empty(); }
};

constexpr const char* kGlyphFamily = "DejaVu Sans";
constexpr int kGlyphPoints = 8;
constexpr int kGlyphDpi = 96;

// Only DejaVu Sans itself, never what fontconfig would offer instead.
GlyphFaces FindGlyphFaces();

// Every character of code page 1252 in both faces. Throws
// std::runtime_error when a face cannot be opened.
qeb::GlyphTable MakeGlyphTable(const GlyphFaces& faces);

}  // namespace gen
