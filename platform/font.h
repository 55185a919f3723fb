#pragma once
// The game's one typeface: "MS Sans Serif" at 8 points (96 dpi) where the
// system has it, else the plain sans-serif face that fontconfig picks
// (DejaVu Sans on Debian). Glyphs are drawn without anti-aliasing so they
// stay crisp when the window is scaled up.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace qeb {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameFont {
 public:
  // Loads the faces once; throws FontError naming what to install when no
  // usable face is found.
  static const GameFont& Get();

  // Text is code page 1252. Draws only the letters' pixels, clipped.
  void Draw(Bitmap& target, int x, int y, const std::string& text, TColor color, bool bold) const;
  int Width(const std::string& text, bool bold) const;
  int Height() const { return height_; }
  const std::string& RegularPath() const { return regular_path_; }
  const std::string& BoldPath() const { return bold_path_; }

  ~GameFont();
  GameFont(const GameFont&) = delete;
  GameFont& operator=(const GameFont&) = delete;

 private:
  GameFont();
  struct Glyph {
    int width = 0;
    int height = 0;
    int advance = 0;
    // Where the rendered picture's top-left lies against the pen position
    // on the ascent line; negative for a letter that reaches left of its
    // pen or rises above the ascent line.
    int left = 0;
    int top = 0;
    std::vector<unsigned char> mask;  // 1 where the glyph sets a pixel
  };
  const Glyph& GlyphFor(unsigned char ch, bool bold) const;

  void* regular_ = nullptr;  // TTF_Font*
  void* bold_ = nullptr;
  int height_ = 0;
  std::string regular_path_;
  std::string bold_path_;
  mutable std::map<int, Glyph> cache_;
};

// Asks fontconfig for a face ("sans-serif:bold", ...) and returns its file,
// or "" when nothing matches. With exact_family, only a face of that very
// family counts (fontconfig otherwise answers with its best substitute).
std::string FindFontFile(const char* pattern, const char* exact_family = nullptr);

}  // namespace qeb
