#include "tools/gen_glyphs/faces.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "render/cp1252.h"
#include "tools/fontlookup/fontlookup.h"

namespace gen {
namespace {

class Face {
 public:
  explicit Face(const std::string& file) : font_(TTF_OpenFontDPI(file.c_str(), kGlyphPoints, kGlyphDpi, kGlyphDpi)) {
    if (!font_) throw std::runtime_error("cannot open " + file + ": " + TTF_GetError());
    TTF_SetFontHinting(font_, TTF_HINTING_MONO);
  }
  ~Face() { TTF_CloseFont(font_); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  TTF_Font* get() const { return font_; }

 private:
  TTF_Font* font_;
};

qeb::Glyph MakeGlyph(TTF_Font* face, unsigned char ch) {
  qeb::Glyph g;
  const Uint32 cp = qeb::Cp1252ToCodePoint(ch);
  int minx, maxx, miny, maxy, advance;
  if (TTF_GlyphMetrics32(face, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.advance = advance;
    // A single letter is rendered with its ascent line at the top and its
    // pen at the left edge, unless it pokes out of them: then the picture
    // grows that way and everything in it moves by as much. Undo that
    // move, so the letter lands where it would within a line of text.
    g.left = -std::max(0, -minx);
    g.top = -std::max(0, maxy - TTF_FontAscent(face));
  }
  // The space and the control characters leave no ink, only their advance.
  SDL_Surface* s =
      (ch > 32 && cp >= 32) ? TTF_RenderGlyph32_Solid(face, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
  if (s) {
    g.width = s->w;
    g.height = s->h;
    g.ink.assign(static_cast<std::size_t>(s->w) * s->h, 0);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < s->w; ++x) g.ink[static_cast<std::size_t>(y) * s->w + x] = row[x] != 0;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return g;
}

}  // namespace

GlyphFaces FindGlyphFaces() {
  const std::string family = kGlyphFamily;
  return {qeb::FindFontFile((family + ":regular").c_str(), kGlyphFamily),
          qeb::FindFontFile((family + ":bold").c_str(), kGlyphFamily)};
}

qeb::GlyphTable MakeGlyphTable(const GlyphFaces& faces) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL2_ttf: ") + TTF_GetError());
  struct Quit {
    ~Quit() { TTF_Quit(); }
  } quit;
  const Face regular(faces.regular), bold(faces.bold);
  // One line height for both faces: the text cell is the regular face's.
  qeb::GlyphTable table(TTF_FontHeight(regular.get()), TTF_FontAscent(regular.get()));
  for (int ch = 0; ch < 256; ++ch) {
    table.At(static_cast<unsigned char>(ch), false) = MakeGlyph(regular.get(), static_cast<unsigned char>(ch));
    table.At(static_cast<unsigned char>(ch), true) = MakeGlyph(bold.get(), static_cast<unsigned char>(ch));
  }
  return table;
}

}  // namespace gen
