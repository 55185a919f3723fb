#pragma once
// The score file qtolv_e.dat, byte for byte, without the form: the best
// players, the sound and auto-move settings and one opaque word, behind a
// checksum over the table.
//
//   0       6      header: six random bytes, skipped when read
//   6       1      entry count N
//   7       4N     scores, signed 32-bit little-endian
//   7+4N    N      levels, one byte each
//   7+5N    ...    name records: length L, then L bytes, each + kNameOffset
//   E       3      filler (see FillerByte)
//   E+3     4      checksum: sum of score + level over the entries, mod 2^32
//   E+7     1      SoundOn
//   E+8     1      AutoMove
//   E+9     4      StoredWord
//   E+13    4      trailer, never read
//
// This header and score_file.cpp need nothing but the standard library, so
// the decoder can be fuzzed on its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qeb {

constexpr int kScoreFileSlots = 7;

// The file's name in the folder that stands for the Windows directory.
inline constexpr const char* kScoreFileName = "qtolv_e.dat";

// Longer than any file the game can read: a count byte of 255 with 255-byte
// names. What lies beyond is never looked at.
constexpr std::size_t kScoreFileReadLimit = 7 + 255 * (5 + 256) + 17;

// Every name byte is stored plus this value (mod 256), so that the names do
// not stand in the file as plain text. It never changes: files written by
// one version must read back in the next.
constexpr std::uint8_t kNameOffset = 0x35;

constexpr std::size_t kScoreHeaderBytes = 6;
using ScoreHeader = std::array<std::uint8_t, kScoreHeaderBytes>;

// What the file carries. The arrays are numbered from 1 like the game's
// table; slot 0 is unused. Names are code page 1252 bytes.
struct ScoreFileData {
  std::uint8_t Count = 0;
  std::array<std::int32_t, kScoreFileSlots + 1> Values{};
  std::array<std::uint8_t, kScoreFileSlots + 1> Levels{};
  std::array<std::string, kScoreFileSlots + 1> Names{};
  bool SoundOn = false;
  bool AutoMove = false;
  std::uint32_t StoredWord = 0;
};

enum class ScoreFileStatus {
  Valid,
  // The checksum differs from the table, or the file ends before its
  // checksum is complete.
  ChecksumMismatch,
  // More entries than the table has slots.
  CountAboveSlots,
  // A name record runs past the end of the file.
  NamesPastEnd,
};

// The sum the checksum holds: scores as signed 32-bit values, levels as
// bytes, wrapping modulo 2^32.
std::uint32_t ScoreChecksum(const ScoreFileData& data);

// The whole file for data (Count at most 7, names at most 255 bytes) with
// the given header bytes.
std::vector<std::uint8_t> EncodeScoreFile(const ScoreFileData& data, const ScoreHeader& header);

// Reads bytes into data, field by field, each taking what the file still
// holds: what the file lacks keeps the value data had (so a file that ends
// after its checksum leaves the settings it lacks alone), and slots past the
// file's count are not touched. Any status but Valid means a damaged file;
// data then holds what was read, never more than seven entries.
ScoreFileStatus DecodeScoreFile(std::span<const std::uint8_t> bytes, ScoreFileData& data);

}  // namespace qeb
