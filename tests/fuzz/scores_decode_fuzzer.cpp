// Feeds arbitrary bytes to the score file's reader. Besides the sanitizers'
// own checks it holds the reader to its promises: never more than seven
// entries, and a file it accepts reads back the same once written anew.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scores/score_file.h"

namespace {

bool SameTable(const qeb::ScoreFileData& a, const qeb::ScoreFileData& b) {
  if (a.Count != b.Count || a.SoundOn != b.SoundOn || a.AutoMove != b.AutoMove ||
      a.StoredWord != b.StoredWord) {
    return false;
  }
  for (int i = 1; i <= a.Count; ++i) {
    if (a.Values[i] != b.Values[i] || a.Levels[i] != b.Levels[i] || a.Names[i] != b.Names[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qeb::ScoreFileData table;
  table.Names[7] = "untouched";
  const qeb::ScoreFileStatus status = qeb::DecodeScoreFile(std::span(data, size), table);
  if (table.Count > qeb::kScoreFileSlots) std::abort();
  for (const auto& name : table.Names) {
    if (name.size() > 255) std::abort();
  }
  if (table.Count < 7 && table.Names[7] != "untouched") std::abort();
  if (status != qeb::ScoreFileStatus::Valid) return 0;

  qeb::ScoreHeader header{};
  for (std::size_t i = 0; i < header.size() && i < size; ++i) header[i] = data[i];
  const auto bytes = qeb::EncodeScoreFile(table, header);
  std::size_t expected = 24 + 5 * static_cast<std::size_t>(table.Count);
  for (int i = 1; i <= table.Count; ++i) expected += 1 + table.Names[i].size();
  if (bytes.size() != expected) std::abort();

  qeb::ScoreFileData again;
  if (qeb::DecodeScoreFile(bytes, again) != qeb::ScoreFileStatus::Valid) std::abort();
  if (!SameTable(table, again)) std::abort();
  return 0;
}
