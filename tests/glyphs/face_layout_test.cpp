// Where TextOut puts the glyph table's letters: the top-left corner of the
// text cell at the given point, the cell's top being the face's ascent line,
// and every letter where the face's own line layout puts it, also letters
// that rise above the ascent line (accented capitals in a best player's
// name) or reach left of their pen position. Needs the faces the table was
// made from.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "render/canvas.h"
#include "render/cp1252.h"
#include "tools/gen_glyphs/faces.h"

namespace qeb::test {
namespace {

using Ink = std::set<std::pair<int, int>>;  // (x, y)

// The face as the generator opens it, laid out by the renderer itself as
// one line, without kerning (the game's toolkit did not kern).
class FaceLayout {
 public:
  FaceLayout(const gen::GlyphFaces& faces, bool bold) {
    TTF_Init();
    face_ = TTF_OpenFontDPI((bold ? faces.bold : faces.regular).c_str(), gen::kGlyphPoints, gen::kGlyphDpi,
                            gen::kGlyphDpi);
    if (face_) {
      TTF_SetFontHinting(face_, TTF_HINTING_MONO);
      TTF_SetFontKerning(face_, 0);
    }
  }
  ~FaceLayout() {
    if (face_) TTF_CloseFont(face_);
    TTF_Quit();
  }
  FaceLayout(const FaceLayout&) = delete;
  FaceLayout& operator=(const FaceLayout&) = delete;

  bool Ok() const { return face_ != nullptr; }
  int Ascent() const { return TTF_FontAscent(face_); }
  int Advance(char ch) const {
    int minx, maxx, miny, maxy, adv = 0;
    TTF_GlyphMetrics32(face_, static_cast<unsigned char>(ch), &minx, &maxx, &miny, &maxy, &adv);
    return adv;
  }
  Ink Line(const std::string& cp1252) const {
    Ink ink;
    SDL_Surface* s = TTF_RenderUTF8_Solid(face_, Cp1252ToUtf8(cp1252).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return ink;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (static_cast<const Uint8*>(s->pixels)[y * s->pitch + x] != 0) ink.insert({x, y});
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return ink;
  }

 private:
  TTF_Font* face_ = nullptr;
};

Ink Shift(const Ink& ink, int dx, int dy) {
  Ink out;
  for (auto [x, y] : ink) out.insert({x + dx, y + dy});
  return out;
}

// Lowest and highest ink row within columns [x0, x1).
std::pair<int, int> Rows(const Ink& ink, int x0, int x1) {
  int top = 1 << 20, bottom = -(1 << 20);
  for (auto [x, y] : ink)
    if (x >= x0 && x < x1) top = std::min(top, y), bottom = std::max(bottom, y);
  return {top, bottom};
}

struct TextCase {
  const char* what;
  std::string text;  // code page 1252, always led by a plain "n"
};

TEST(TextOutTest, LettersSitInTheCellWhoseTopLeftIsThePoint) {
  const TextCase cases[] = {
      {"plain letters", "nEng"},
      {"an accented capital rises above the ascent line", "n\xC9lan \xD6rjan"},
      {"letters reaching left of their pen", "nJay"},
      {"digits and the heading's spacing", "n0123456789 B e s t"},
  };
  const gen::GlyphFaces faces = gen::FindGlyphFaces();
  if (!faces.Found()) GTEST_SKIP() << "fontconfig finds no " << gen::kGlyphFamily << " (fonts-dejavu-core)";
  constexpr int X = 20, Y = 30;
  for (bool bold : {true, false}) {
    FaceLayout face(faces, bold);
    ASSERT_TRUE(face.Ok());
    // The leading n's own columns: its last one may be shared with a
    // letter after it that reaches left of its pen.
    const int n = face.Advance('n') - 1;
    for (const TextCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (bold ? ", bold" : ", regular"));
      Bitmap b(200, 80, clBlack);
      TCanvas canvas(b);
      canvas.Font.Bold = bold;
      canvas.Font.Color = clWhite;
      canvas.Brush.SetStyle(TBrushStyle::bsClear);
      canvas.TextOut(X, Y, c.text);
      Ink got;
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
          if (b.Pixel(x, y) == clWhite) got.insert({x - X, y - Y});

      // The leading n stands on the baseline, one ascent below the point.
      EXPECT_EQ(Rows(got, 0, n).second, face.Ascent() - 1);
      // Every other letter where the face's own line layout puts it,
      // relative to that n.
      const Ink line = face.Line(c.text);
      const int dy = Rows(got, 0, n).first - Rows(line, 0, n).first;
      EXPECT_EQ(got, Shift(line, 0, dy));
    }
  }
}

}  // namespace
}  // namespace qeb::test
