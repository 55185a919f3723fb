// The score file's bytes, without the form.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "scores/score_file.h"

namespace qeb {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr ScoreHeader kHeader{10, 20, 30, 40, 50, 60};

struct Entry {
  std::int32_t value;
  std::uint8_t level;
  std::string name;
};

ScoreFileData Table(const std::vector<Entry>& entries, bool sound = true, bool automove = false,
                    std::uint32_t word = 0) {
  ScoreFileData d;
  d.Count = static_cast<std::uint8_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    d.Values[i + 1] = entries[i].value;
    d.Levels[i + 1] = entries[i].level;
    d.Names[i + 1] = entries[i].name;
  }
  d.SoundOn = sound;
  d.AutoMove = automove;
  d.StoredWord = word;
  return d;
}

void ExpectSameTable(const ScoreFileData& a, const ScoreFileData& b) {
  ASSERT_EQ(a.Count, b.Count);
  for (int i = 1; i <= a.Count; ++i) {
    EXPECT_EQ(a.Values[i], b.Values[i]) << "entry " << i;
    EXPECT_EQ(a.Levels[i], b.Levels[i]) << "entry " << i;
    EXPECT_EQ(a.Names[i], b.Names[i]) << "entry " << i;
  }
  EXPECT_EQ(a.SoundOn, b.SoundOn);
  EXPECT_EQ(a.AutoMove, b.AutoMove);
  EXPECT_EQ(a.StoredWord, b.StoredWord);
}

// Two entries, worked out by hand with the name offset 0x35.
const ScoreFileData kTwo = Table({{1000, 5, "Ann"}, {500, 3, "Bo"}}, true, false, 0xDEADBEEF);
const Bytes kTwoBytes = {
    10,   20,   30,   40,   50,   60,    // header
    2,                                   // count
    0xE8, 0x03, 0x00, 0x00,              // 1000
    0xF4, 0x01, 0x00, 0x00,              // 500
    5,    3,                             // levels
    3,    0x76, 0xA3, 0xA3,              // "Ann" + 0x35
    2,    0x77, 0xA4,                    // "Bo" + 0x35
    0x77, 0xA4, 0xA3,                    // filler: B, o from "Bo", the third n of "Ann"
    0xE4, 0x05, 0x00, 0x00,              // 1000 + 5 + 500 + 3 = 1508
    1,    0,                             // sound on, auto-move off
    0xEF, 0xBE, 0xAD, 0xDE,              // StoredWord
    0x77, 0xA4, 0xA3, 40,                // trailer: no name has a fourth byte
};

TEST(ScoreFileEncode, MatchesTheHandMadeFile) {
  EXPECT_EQ(EncodeScoreFile(kTwo, kHeader), kTwoBytes);
}

TEST(ScoreFileDecode, ReadsTheHandMadeFile) {
  ScoreFileData got;
  ASSERT_EQ(DecodeScoreFile(kTwoBytes, got), ScoreFileStatus::Valid);
  ExpectSameTable(got, kTwo);
}

TEST(ScoreFileEncode, EmptyTableIs24BytesWithFillerAndTrailerFromTheHeader) {
  const Bytes b = EncodeScoreFile(Table({}, false, true, 7), kHeader);
  const Bytes want = {10, 20, 30, 40, 50, 60, 0, 10, 20, 30, 0, 0, 0, 0, 0, 1, 7, 0, 0, 0, 10, 20, 30, 40};
  EXPECT_EQ(b, want);

  ScoreFileData got;
  got.SoundOn = true;
  ASSERT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::Valid);
  EXPECT_EQ(got.Count, 0);
  EXPECT_FALSE(got.SoundOn);
  EXPECT_TRUE(got.AutoMove);
  EXPECT_EQ(got.StoredWord, 7u);
}

TEST(ScoreFileEncode, FillerAndTrailerRepeatALongLastName) {
  // The last entry's name has four bytes or more, so it alone feeds both,
  // whatever the names above it.
  const Bytes b = EncodeScoreFile(Table({{9, 1, "Zoltan"}, {8, 1, "x"}, {7, 1, "Mira"}}), kHeader);
  const std::size_t e = b.size() - 17;
  const Bytes mira = {'M' + 0x35, 'i' + 0x35, 'r' + 0x35, 'a' + 0x35};
  EXPECT_EQ(Bytes(b.begin() + e, b.begin() + e + 3), Bytes(mira.begin(), mira.begin() + 3));
  EXPECT_EQ(Bytes(b.end() - 4, b.end()), mira);
}

TEST(ScoreFileEncode, SevenEntriesWith66NameBytesMake132Bytes) {
  // 66 = 10 + 10 + 10 + 9 + 9 + 9 + 9
  const ScoreFileData d = Table({{70000, 20, "Abcdefghij"},
                                 {6000, 15, "Klmnopqrst"},
                                 {500, 14, "Uvwxyzabcd"},
                                 {40, 13, "Efghijklm"},
                                 {30, 2, "Nopqrstuv"},
                                 {20, 1, "Wxyzabcde"},
                                 {10, 1, "Fghijklmn"}},
                                false, true, 123456789);
  const Bytes b = EncodeScoreFile(d, kHeader);
  EXPECT_EQ(b.size(), 132u);
  ScoreFileData got;
  ASSERT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::Valid);
  ExpectSameTable(got, d);
}

TEST(ScoreFileChecksum, WrapsPastTheSignedRangeAndStillReads) {
  constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
  const ScoreFileData d = Table({{big, 255, "Max"}, {big, 255, "Max2"}, {-5, 0, "Neg"}});
  // 2 * (2^31 - 1) + 2 * 255 - 5, modulo 2^32.
  EXPECT_EQ(ScoreChecksum(d), 503u);
  ScoreFileData got;
  ASSERT_EQ(DecodeScoreFile(EncodeScoreFile(d, kHeader), got), ScoreFileStatus::Valid);
  ExpectSameTable(got, d);
}

TEST(ScoreFileDecode, LongNameIsReadWholeAndEveryByteValueSurvives) {
  // 255 bytes, the most a record can hold, and far wider than name entry
  // lets a name grow; the offset wraps for the high byte values.
  std::string name;
  for (int i = 0; i < 255; ++i) name += static_cast<char>(i + 1);
  const ScoreFileData d = Table({{42, 3, name}, {41, 2, "ok"}});
  const Bytes b = EncodeScoreFile(d, kHeader);
  EXPECT_EQ(b.size(), 24u + 10 + 256 + 3);
  ScoreFileData got;
  ASSERT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::Valid);
  ExpectSameTable(got, d);
}

TEST(ScoreFileDecode, SlotsPastTheCountAreLeftAlone) {
  ScoreFileData got = Table({{7, 7, "g"}, {6, 6, "f"}, {5, 5, "e"}, {4, 4, "d"}, {3, 3, "c"}});
  ASSERT_EQ(DecodeScoreFile(kTwoBytes, got), ScoreFileStatus::Valid);
  EXPECT_EQ(got.Count, 2);
  EXPECT_EQ(got.Names[2], "Bo");
  for (int i = 3; i <= 5; ++i) {
    EXPECT_EQ(got.Values[i], 8 - i);
    EXPECT_EQ(got.Levels[i], 8 - i);
    EXPECT_EQ(got.Names[i], std::string(1, static_cast<char>('a' + 7 - i)));
  }
}

// One byte of the hand-made file changed, region by region: only the table
// the checksum covers (scores, levels, the checksum itself) makes it damaged.
TEST(ScoreFileDecode, OneByteChangedIsDamagedOnlyInTheCheckedFields) {
  struct Region {
    const char* what;
    std::size_t from, to;  // byte offsets, to excluded
    bool damaged;
  };
  const Region regions[] = {
      {"header", 0, 6, false},     {"score", 7, 15, true},      {"level", 15, 17, true},
      {"name byte", 18, 21, false}, {"name byte", 22, 24, false}, {"filler", 24, 27, false},
      {"checksum", 27, 31, true},  {"sound", 31, 32, false},    {"auto-move", 32, 33, false},
      {"StoredWord", 33, 37, false}, {"trailer", 37, 41, false},
  };
  for (const Region& r : regions) {
    for (std::size_t at = r.from; at < r.to; ++at) {
      for (std::uint8_t flip : {0x01, 0x80}) {
        Bytes b = kTwoBytes;
        b[at] ^= flip;
        ScoreFileData got;
        const ScoreFileStatus s = DecodeScoreFile(b, got);
        EXPECT_EQ(s != ScoreFileStatus::Valid, r.damaged)
            << r.what << " at offset " << at << " xor " << int(flip);
        if (!r.damaged) {
          EXPECT_EQ(got.Count, 2) << r.what << " at offset " << at;
        }
      }
    }
  }
}

TEST(ScoreFileDecode, FileEndingBeforeItsChecksumIsCompleteIsDamaged) {
  const std::size_t checksum_end = kTwoBytes.size() - 10;
  for (std::size_t len = 0; len < checksum_end; ++len) {
    ScoreFileData got;
    EXPECT_NE(DecodeScoreFile(Bytes(kTwoBytes.begin(), kTwoBytes.begin() + len), got),
              ScoreFileStatus::Valid)
        << "length " << len;
    EXPECT_LE(got.Count, 7);
  }
}

TEST(ScoreFileDecode, FileEndingAfterItsChecksumKeepsWhatItLacks) {
  // The file says sound on, auto-move off, StoredWord DEADBEEF; what was
  // there before says the opposite. Each field takes the bytes the file
  // still holds and keeps the rest.
  struct Case {
    std::size_t cut;  // bytes after the checksum
    bool sound, automove;
    std::uint32_t word;
  };
  const Case cases[] = {
      {0, false, true, 0x11223344}, {1, true, true, 0x11223344},  {2, true, false, 0x11223344},
      {4, true, false, 0x1122BEEF}, {6, true, false, 0xDEADBEEF}, {10, true, false, 0xDEADBEEF},
  };
  const std::size_t checksum_end = kTwoBytes.size() - 10;
  for (const Case& c : cases) {
    ScoreFileData got;
    got.SoundOn = false;
    got.AutoMove = true;
    got.StoredWord = 0x11223344;
    ASSERT_EQ(DecodeScoreFile(Bytes(kTwoBytes.begin(), kTwoBytes.begin() + checksum_end + c.cut), got),
              ScoreFileStatus::Valid)
        << "cut " << c.cut;
    EXPECT_EQ(got.Count, 2);
    EXPECT_EQ(got.SoundOn, c.sound) << "cut " << c.cut;
    EXPECT_EQ(got.AutoMove, c.automove) << "cut " << c.cut;
    EXPECT_EQ(got.StoredWord, c.word) << "cut " << c.cut;
  }
}

TEST(ScoreFileDecode, NameRecordRunningPastTheEndIsDamaged) {
  Bytes b = EncodeScoreFile(Table({{10, 1, "ab"}}), kHeader);
  b[12] = 200;  // the length byte of the only name
  ScoreFileData got;
  EXPECT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::NamesPastEnd);
  EXPECT_EQ(got.Count, 1);
  EXPECT_EQ(got.Names[1].size(), b.size() - 13);  // what the file holds of it
}

TEST(ScoreFileDecode, CountAboveSevenIsDamagedAndKeepsOnlySevenEntries) {
  // Nine well-formed entries, laid out as the count says: the first seven
  // are read from their places, the other two are passed over.
  Bytes b(kHeader.begin(), kHeader.end());
  b.push_back(9);
  for (int i = 1; i <= 9; ++i) {
    for (int k = 0; k < 4; ++k) b.push_back(k == 0 ? static_cast<std::uint8_t>(100 - i) : 0);
  }
  for (int i = 1; i <= 9; ++i) b.push_back(static_cast<std::uint8_t>(i));
  for (int i = 1; i <= 9; ++i) {
    b.push_back(1);
    b.push_back(static_cast<std::uint8_t>('a' + i + kNameOffset));
  }
  std::uint32_t sum = 0;
  for (int i = 1; i <= 9; ++i) sum += 100 - i + i;
  b.insert(b.end(), {0, 0, 0});
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(sum >> (8 * k)));
  b.insert(b.end(), {1, 1, 4, 0, 0, 0, 0, 0, 0, 0});

  ScoreFileData got;
  EXPECT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::CountAboveSlots);
  ASSERT_EQ(got.Count, 7);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(got.Values[i], 100 - i);
    EXPECT_EQ(got.Levels[i], i);
    EXPECT_EQ(got.Names[i], std::string(1, static_cast<char>('a' + i)));
  }
  EXPECT_TRUE(got.AutoMove);
  EXPECT_EQ(got.StoredWord, 4u);
}

TEST(ScoreFileDecode, CountOf255InAShortFileStaysInsideTheTable) {
  Bytes b(kHeader.begin(), kHeader.end());
  b.push_back(255);
  b.resize(40, 0x41);
  ScoreFileData got;
  EXPECT_EQ(DecodeScoreFile(b, got), ScoreFileStatus::CountAboveSlots);
  EXPECT_EQ(got.Count, 7);
}

}  // namespace
}  // namespace qeb
