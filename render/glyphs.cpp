/*
 * Turns a compact byte table into glyph pictures and back, and draws and measures text with them.
 * Decode and Encode mirror each other, so a change to the layout in one must be made in the other.
 * GameGlyphs decodes the embedded table once and shares it. Draw and Width step through a string
 * by the same advances, so the measured width is where the drawing pen ends up.
 */
#include "render/glyphs.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "assets/embedded.h"

namespace qeb {
namespace {

constexpr char kMagic[8] = {'Q', 'E', 'B', 'G', 'L', 'Y', 'P', 'H'};
constexpr unsigned char kVersion = 1;
constexpr std::size_t kHeaderSize = sizeof kMagic + 3;
constexpr std::size_t kRecordSize = 5;
constexpr std::size_t kGlyphCount = 512;

// Rounds up to whole bytes: a 5 x 7 picture has 35 pixels, and (35 + 7) / 8 gives 5 bytes.
std::size_t InkBytes(int width, int height) { return (static_cast<std::size_t>(width) * height + 7) / 8; }

unsigned char Unsigned(int v, const char* what) {
  if (v < 0 || v > 255) throw GlyphTableError(std::string("a glyph's ") + what + " does not fit a byte");
  return static_cast<unsigned char>(v);
}

// Keeps the low eight bits, which AsSigned undoes: -2 is stored as 254 and read back as 254 - 256.
unsigned char Signed(int v, const char* what) {
  if (v < -128 || v > 127) throw GlyphTableError(std::string("a glyph's ") + what + " does not fit a byte");
  return static_cast<unsigned char>(v & 0xFF);
}

int AsSigned(unsigned char b) { return b < 128 ? b : b - 256; }

}  // namespace

GlyphTable GlyphTable::Decode(std::span<const unsigned char> bytes) {
  // The size is tested first, so the comparison and the fixed-offset reads of header and records
  // below stay within the bytes.
  if (bytes.size() < kHeaderSize + kGlyphCount * kRecordSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw GlyphTableError("not a glyph table");
  if (bytes[8] != kVersion) throw GlyphTableError("a glyph table of another format version");
  GlyphTable table(bytes[9], bytes[10]);
  const unsigned char* record = bytes.data() + kHeaderSize;
  std::size_t at = kHeaderSize + kGlyphCount * kRecordSize;
  for (Glyph& g : table.glyphs_) {
    g.advance = record[0];
    g.left = AsSigned(record[1]);
    g.top = AsSigned(record[2]);
    g.width = record[3];
    g.height = record[4];
    record += kRecordSize;
    const std::size_t n = InkBytes(g.width, g.height);
    // at never passes the size, so this subtraction cannot wrap around.
    if (bytes.size() - at < n) throw GlyphTableError("a glyph table cut short");
    g.ink.resize(static_cast<std::size_t>(g.width) * g.height);
    // Pixel 10, for example, is bit 5 of the picture's second byte.
    for (std::size_t i = 0; i < g.ink.size(); ++i) g.ink[i] = (bytes[at + i / 8] >> (7 - i % 8)) & 1;
    at += n;
  }
  if (at != bytes.size()) throw GlyphTableError("a glyph table with bytes after its last glyph");
  return table;
}

std::vector<unsigned char> GlyphTable::Encode() const {
  std::vector<unsigned char> out(kMagic, kMagic + sizeof kMagic);
  out.push_back(kVersion);
  out.push_back(Unsigned(line_height_, "line height"));
  out.push_back(Unsigned(ascent_, "ascent"));
  for (const Glyph& g : glyphs_) {
    if (g.ink.size() != static_cast<std::size_t>(g.width) * g.height)
      throw GlyphTableError("a glyph whose picture is not width x height");
    out.push_back(Unsigned(g.advance, "advance"));
    out.push_back(Signed(g.left, "left edge"));
    out.push_back(Signed(g.top, "top edge"));
    out.push_back(Unsigned(g.width, "width"));
    out.push_back(Unsigned(g.height, "height"));
  }
  // A second pass, since all records precede the first picture. The sizes were checked in the
  // first, so every bit lands in the bytes just added.
  for (const Glyph& g : glyphs_) {
    const std::size_t start = out.size();
    out.resize(start + InkBytes(g.width, g.height), 0);
    for (std::size_t i = 0; i < g.ink.size(); ++i)
      if (g.ink[i]) out[start + i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
  }
  return out;
}

void GlyphTable::Draw(Bitmap& target, int x, int y, const std::string& text, TColor color, bool bold) const {
  // The changes are noted once for the whole text, not pixel by pixel.
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  int pen = x;
  for (unsigned char ch : text) {
    const Glyph& g = At(ch, bold);
    for (int gy = 0; gy < g.height; ++gy) {
      const int py = y + g.top + gy;
      if (py < 0 || py >= target.Height()) continue;
      TColor* row = target.Row(py);
      for (int gx = 0; gx < g.width; ++gx) {
        const int px = pen + g.left + gx;
        if (!g.ink[static_cast<std::size_t>(gy) * g.width + gx] || px < 0 || px >= target.Width()) continue;
        // A pixel already in this colour does not widen the reported box.
        if (row[px] == color) continue;
        row[px] = color;
        left = std::min(left, px);
        right = std::max(right, px + 1);
        top = std::min(top, py);
        bottom = std::max(bottom, py + 1);
      }
    }
    // Moves on even when the glyph was clipped away, so later letters keep their places.
    pen += g.advance;
  }
  if (top < bottom) target.Changed({left, top, right, bottom});
}

int GlyphTable::Width(const std::string& text, bool bold) const {
  int w = 0;
  for (unsigned char ch : text) w += At(ch, bold).advance;
  return w;
}

const GlyphTable& GameGlyphs() {
  // If Decode throws, the table stays uninitialised and the next call tries again.
  static const GlyphTable table = GlyphTable::Decode(assets::glyphs());
  return table;
}

}  // namespace qeb
