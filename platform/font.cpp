#include "platform/font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

#include "render/cp1252.h"

namespace qeb {
namespace {

TTF_Font* OpenFace(const std::string& path) {
  if (path.empty()) return nullptr;
  TTF_Font* f = TTF_OpenFontDPI(path.c_str(), 8, 96, 96);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_MONO);
  return f;
}

}  // namespace

std::string FindFontFile(const char* pattern, const char* exact_family) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return {};
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool family_ok = true;
    if (exact_family) {
      family_ok = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                  std::strcmp(reinterpret_cast<const char*>(family), exact_family) == 0;
    }
    if (family_ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}

GameFont::GameFont() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    throw FontError(std::string("cannot start the font renderer: ") + TTF_GetError());
  }
  if (!FcInit()) throw FontError("cannot start fontconfig");
  regular_path_ = FindFontFile("MS Sans Serif", "MS Sans Serif");
  bold_path_ = FindFontFile("MS Sans Serif:bold", "MS Sans Serif");
  if (regular_path_.empty() || bold_path_.empty()) {
    regular_path_ = FindFontFile("sans-serif:regular", nullptr);
    bold_path_ = FindFontFile("sans-serif:bold", nullptr);
  }
  regular_ = OpenFace(regular_path_);
  bold_ = OpenFace(bold_path_);
  if (!regular_ || !bold_) {
    throw FontError(
        "no usable sans-serif font was found through fontconfig; install one, for example "
        "the Debian package fonts-dejavu-core");
  }
  height_ = TTF_FontHeight(static_cast<TTF_Font*>(regular_));
}

GameFont::~GameFont() {
  if (regular_) TTF_CloseFont(static_cast<TTF_Font*>(regular_));
  if (bold_) TTF_CloseFont(static_cast<TTF_Font*>(bold_));
  // fontconfig keeps its parsed configuration until told to let go; without
  // this the leak checker of the test build fails every run that drew text.
  FcFini();
}

const GameFont& GameFont::Get() {
  static const GameFont font;
  return font;
}

const GameFont::Glyph& GameFont::GlyphFor(unsigned char ch, bool bold) const {
  int key = ch | (bold ? 0x100 : 0);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Glyph g;
  TTF_Font* face = static_cast<TTF_Font*>(bold ? bold_ : regular_);
  Uint32 cp = Cp1252ToCodePoint(ch);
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
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = (ch > 32 && cp >= 32) ? TTF_RenderGlyph32_Solid(face, cp, white) : nullptr;
  if (s) {
    g.width = s->w;
    g.height = s->h;
    g.mask.assign(static_cast<std::size_t>(s->w) * s->h, 0);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < s->w; ++x) g.mask[static_cast<std::size_t>(y) * s->w + x] = row[x] != 0;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return cache_.emplace(key, std::move(g)).first->second;
}

void GameFont::Draw(Bitmap& target, int x, int y, const std::string& text, TColor color,
                    bool bold) const {
  int pen = x;
  for (unsigned char ch : text) {
    const Glyph& g = GlyphFor(ch, bold);
    for (int gy = 0; gy < g.height; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        if (g.mask[static_cast<std::size_t>(gy) * g.width + gx])
          target.SetPixel(pen + g.left + gx, y + g.top + gy, color);
      }
    }
    pen += g.advance;
  }
}

int GameFont::Width(const std::string& text, bool bold) const {
  int w = 0;
  for (unsigned char ch : text) w += GlyphFor(ch, bold).advance;
  return w;
}

}  // namespace qeb
