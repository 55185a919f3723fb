#pragma once
// The game's lettering: every character of code page 1252 in a regular and a
// bold face, as pictures made once by tools/gen_glyphs and embedded
// (assets/glyphs.bin). Drawing from pictures instead of a font renderer
// gives the same letters and the same widths (a typed name's limit is a
// width) on every machine, and needs no fonts where the game runs.
//
// The file, all numbers single bytes:
//   offset 0   "QEBGLYPH"
//          8   format version, 1
//          9   line height: the height of the cell TextOut fills, both faces
//         10   ascent: from the cell's top down to the baseline
//         11   512 records of 5 bytes, the regular face's 256 characters in
//              code page order, then the bold face's:
//                advance   the pen moves on by this much (unsigned)
//                left      the picture's left edge against the pen (signed)
//                top       the picture's top edge against the cell's top (signed;
//                          negative for an accent that rises above the cell)
//                width, height  of the picture (unsigned; 0 for a space)
//   2571       the pictures in the same order: each one's pixels row by row,
//              one bit each (1 = ink), the first pixel in the byte's top bit,
//              every picture starting on a fresh byte
// Nothing follows. Text is not kerned: a string is its letters side by side.
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace qeb {

class GlyphTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> ink;  // width * height, 1 where the letter sets a pixel
};

class GlyphTable {
 public:
  GlyphTable() = default;
  GlyphTable(int line_height, int ascent) : line_height_(line_height), ascent_(ascent) {}

  // Throws GlyphTableError for bytes that are not a whole table.
  static GlyphTable Decode(std::span<const unsigned char> bytes);
  // Throws GlyphTableError for a glyph the file cannot hold.
  std::vector<unsigned char> Encode() const;

  Glyph& At(unsigned char ch, bool bold) { return glyphs_[Index(ch, bold)]; }
  const Glyph& At(unsigned char ch, bool bold) const { return glyphs_[Index(ch, bold)]; }
  int LineHeight() const { return line_height_; }
  int Ascent() const { return ascent_; }

  // Text in code page 1252, the top-left of its cell at (x, y). Sets only
  // the letters' pixels, clipped to the surface.
  void Draw(Bitmap& target, int x, int y, const std::string& text, TColor color, bool bold) const;
  int Width(const std::string& text, bool bold) const;

 private:
  static std::size_t Index(unsigned char ch, bool bold) { return ch + (bold ? 256u : 0u); }

  int line_height_ = 0;
  int ascent_ = 0;
  std::array<Glyph, 512> glyphs_;
};

// The embedded table, decoded on first use.
const GlyphTable& GameGlyphs();

}  // namespace qeb
