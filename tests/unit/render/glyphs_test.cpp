// The glyph table's file: laid out as render/glyphs.h describes it (another
// platform may embed and read the same bytes), read back whole, and refused
// with an error when damaged rather than drawn from.
#include "render/glyphs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qeb {
namespace {

constexpr std::size_t kRecords = 11;             // after the header
constexpr std::size_t kPictures = 11 + 512 * 5;  // after the records

// A table with two letters: 'A' in the regular face, 3 x 3 with its
// corners and middle inked, reaching left of its pen and above the cell;
// 0xC9 in the bold face, 2 x 1. Every other character is empty.
GlyphTable SmallTable() {
  GlyphTable t(13, 10);
  t.At('A', false) = {.advance = 7, .left = -1, .top = -2, .width = 3, .height = 3,
                      .ink = {1, 0, 1, 0, 1, 0, 1, 0, 1}};
  t.At(0xC9, true) = {.advance = 255, .left = 127, .top = -128, .width = 2, .height = 1, .ink = {0, 1}};
  return t;
}

TEST(GlyphTableFile, IsLaidOutAsDocumented) {
  const std::vector<unsigned char> b = SmallTable().Encode();
  ASSERT_EQ(b.size(), kPictures + 2 + 1);  // 9 bits take two bytes, 2 bits one
  EXPECT_EQ(std::vector<unsigned char>(b.begin(), b.begin() + 11),
            (std::vector<unsigned char>{'Q', 'E', 'B', 'G', 'L', 'Y', 'P', 'H', 1, 13, 10}));
  const std::size_t a = kRecords + 'A' * 5, e = kRecords + (256 + 0xC9) * 5;
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + a, b.begin() + a + 5),
            (std::vector<unsigned char>{7, 0xFF, 0xFE, 3, 3}));
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + e, b.begin() + e + 5),
            (std::vector<unsigned char>{255, 127, 0x80, 2, 1}));
  // Row by row from the top bit; the bold letter starts on a byte of its own.
  EXPECT_EQ(b[kPictures], 0b10101010);
  EXPECT_EQ(b[kPictures + 1], 0b10000000);
  EXPECT_EQ(b[kPictures + 2], 0b01000000);
}

TEST(GlyphTableFile, ReadsBackWhatWasWritten) {
  const GlyphTable written = SmallTable();
  const GlyphTable t = GlyphTable::Decode(written.Encode());
  EXPECT_EQ(t.LineHeight(), 13);
  EXPECT_EQ(t.Ascent(), 10);
  for (bool bold : {false, true}) {
    for (int ch = 0; ch < 256; ++ch) {
      SCOPED_TRACE(testing::Message() << "character " << ch << (bold ? " bold" : " regular"));
      const Glyph& want = written.At(static_cast<unsigned char>(ch), bold);
      const Glyph& got = t.At(static_cast<unsigned char>(ch), bold);
      EXPECT_EQ(got.advance, want.advance);
      EXPECT_EQ(got.left, want.left);
      EXPECT_EQ(got.top, want.top);
      EXPECT_EQ(got.width, want.width);
      EXPECT_EQ(got.height, want.height);
      EXPECT_EQ(got.ink, want.ink);
    }
  }
  // Drawn: the letter's picture sits at the pen plus its edges.
  Bitmap b(10, 10, clBlack);
  t.Draw(b, 4, 5, "A", clWhite, false);
  std::vector<std::pair<int, int>> ink;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (b.Pixel(x, y) == clWhite) ink.push_back({x, y});
  EXPECT_EQ(ink, (std::vector<std::pair<int, int>>{{3, 3}, {5, 3}, {4, 4}, {3, 5}, {5, 5}}));
  EXPECT_EQ(t.Width("AA\xC9", false), 14);
  EXPECT_EQ(t.Width("\xC9", true), 255);
}

TEST(GlyphTableFile, DamagedTablesAreRefused) {
  using Bytes = std::vector<unsigned char>;
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"cut in the records", [](Bytes& b) { b.resize(kPictures - 1); }},
      {"another file", [](Bytes& b) { b[0] = 'P'; }},
      {"another version", [](Bytes& b) { b[8] = 2; }},
      {"cut in the last picture", [](Bytes& b) { b.pop_back(); }},
      {"a byte after the last picture", [](Bytes& b) { b.push_back(0); }},
      {"a record promising a larger picture", [](Bytes& b) { b[kRecords + 'A' * 5 + 3] = 40; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = SmallTable().Encode();
    c.damage(b);
    EXPECT_THROW(GlyphTable::Decode(b), GlyphTableError);
  }
}

TEST(GlyphTableFile, GlyphsTheFileCannotHoldAreRefused) {
  const struct {
    const char* what;
    Glyph glyph;
  } cases[] = {
      {"advance past a byte", {.advance = 256, .ink = {}}},
      {"negative advance", {.advance = -1, .ink = {}}},
      {"left edge past a signed byte", {.left = -129, .ink = {}}},
      {"top edge past a signed byte", {.top = 128, .ink = {}}},
      {"a picture not width x height", {.width = 2, .height = 2, .ink = {1, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphTable t(13, 10);
    t.At('x', true) = c.glyph;
    EXPECT_THROW(t.Encode(), GlyphTableError);
  }
}

}  // namespace
}  // namespace qeb
