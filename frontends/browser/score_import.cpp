#include "frontends/browser/score_import.h"

#include <algorithm>

#include "render/cp1252.h"
#include "scores/score_file.h"

namespace qeb {
namespace {

// Where a file with this count and these names would have its checksum
// end, or 0 when its name records already run past the bytes there are.
std::size_t ChecksumEnd(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes[kScoreHeaderBytes];
  std::size_t at = kScoreHeaderBytes + 1 + 5 * n;
  for (std::size_t i = 0; i < n; ++i) {
    if (at >= bytes.size()) return 0;
    at += 1 + bytes[at];
  }
  return at + 3 + 4;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

ImportVerdict JudgeScoreImport(std::span<const std::uint8_t> bytes, std::size_t size) {
  // Larger than anything the game reads: it can hold no table of its own,
  // and keeping it would fill the browser's storage for nothing.
  if (size > kScoreFileReadLimit) {
    return {false, "is " + std::to_string(size) + " bytes long, far more than a table of best players (at most " +
                       std::to_string(kScoreFileReadLimit) + " bytes)"};
  }
  if (size == 0) return {false, "is empty"};
  bytes = bytes.first(std::min(bytes.size(), size));

  ScoreFileData data;
  switch (DecodeScoreFile(bytes, data)) {
    case ScoreFileStatus::Valid:
      break;
    case ScoreFileStatus::CountAboveSlots:
      return {false, "says it holds " + std::to_string(bytes[kScoreHeaderBytes]) +
                         " best players, and a table has room for " + std::to_string(kScoreFileSlots)};
    case ScoreFileStatus::NamesPastEnd:
      return {false, "ends inside its names (" + Plural(bytes.size(), "byte", "bytes") + ")"};
    case ScoreFileStatus::ChecksumMismatch:
      if (bytes.size() <= kScoreHeaderBytes || bytes.size() < ChecksumEnd(bytes)) {
        return {false, "ends before its checksum (" + Plural(bytes.size(), "byte", "bytes") + ")"};
      }
      return {false, "has a checksum that does not match its table: it is damaged, or no table of best players"};
  }

  std::string text = data.Count == 0 ? std::string("no best players")
                                     : Plural(data.Count, "best player", "best players") + ", the first " +
                                           Cp1252ToUtf8(data.Names[1]) + " with " + std::to_string(data.Values[1]);
  text += std::string(", sound ") + (data.SoundOn ? "on" : "off") + ", auto-move " + (data.AutoMove ? "on" : "off");
  return {true, text};
}

}  // namespace qeb
