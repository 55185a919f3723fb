// The committed glyph table is exactly what the generator makes from this
// machine's fonts, byte for byte, as the committed pictures are what the
// atlas generator draws. The faces come from the Debian font package
// through FreeType, so this holds where those packages are the same; where
// fontconfig finds no DejaVu Sans it cannot be checked and says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/glyphs.h"
#include "tools/fontlookup/fontlookup.h"
#include "tools/gen_glyphs/faces.h"

namespace qeb::test {
namespace {

// fontconfig keeps its configuration until told to let go; the leak checker
// of the test build would report it.
class ReleaseFonts : public ::testing::Environment {
 public:
  void TearDown() override { ReleaseFontLookup(); }
};
[[maybe_unused]] const auto* const kReleaseFonts = ::testing::AddGlobalTestEnvironment(new ReleaseFonts);

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SameGlyph(const Glyph& a, const Glyph& b) {
  return a.advance == b.advance && a.left == b.left && a.top == b.top && a.width == b.width &&
         a.height == b.height && a.ink == b.ink;
}

// Which glyph the difference is in, for the failure message.
std::string FirstDifference(const std::vector<unsigned char>& made, const std::vector<unsigned char>& committed) {
  GlyphTable want, got;
  try {
    want = GlyphTable::Decode(committed);
  } catch (const GlyphTableError& e) {
    return std::string("the committed table does not decode: ") + e.what();
  }
  got = GlyphTable::Decode(made);
  if (want.LineHeight() != got.LineHeight() || want.Ascent() != got.Ascent()) return "the line height or the ascent";
  for (bool bold : {false, true}) {
    for (int ch = 0; ch < 256; ++ch) {
      if (!SameGlyph(want.At(static_cast<unsigned char>(ch), bold), got.At(static_cast<unsigned char>(ch), bold))) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "character 0x%02X of the %s face", ch, bold ? "bold" : "regular");
        return buf;
      }
    }
  }
  return "the bytes, though every glyph is the same";
}

TEST(GlyphGenerator, ReproducesTheCommittedTable) {
  const gen::GlyphFaces faces = gen::FindGlyphFaces();
  if (!faces.Found()) {
    GTEST_SKIP() << "fontconfig finds no " << gen::kGlyphFamily
                 << " in regular and bold (install fonts-dejavu-core): assets/glyphs.bin is not checked here";
  }
  const std::vector<unsigned char> made = gen::MakeGlyphTable(faces).Encode();
  const std::vector<unsigned char> committed = ReadFile(std::string(QEB_SOURCE_DIR) + "/assets/glyphs.bin");
  if (made != committed) {
    FAIL() << "assets/glyphs.bin is not what gen_glyphs makes from " << faces.regular << " and " << faces.bold
           << ": it differs in " << FirstDifference(made, committed)
           << " (regenerate with: cmake --build <build> --target assets-glyphs)";
  }
}

}  // namespace
}  // namespace qeb::test
