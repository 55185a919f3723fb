/*
 * Carries out the score-file choice of a parsed script with at most one delete or write; the seed
 * is not used here.
 */
#include "replay/start.h"

#include <span>

#include "platform/files.h"
#include "scores/score_file.h"

namespace qeb::replay {

bool PrepareStart(const Start& start, Files& files, const std::string& dir, std::string& error) {
  if (start.score_file == Start::ScoreFile::AsFound) return true;
  const std::string path = dir + "/" + kScoreFileName;
  std::string why;
  if (start.score_file == Start::ScoreFile::None) {
    if (files.Delete(path, why)) return true;
    error = "cannot delete " + path + ": " + why;
    return false;
  }
  // `scorefile empty` arrives as Bytes with size 0 and is still written, unlike `scorefile none`,
  // which deletes.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(start.score_bytes.data());
  // FileStep::None here means success, not a missing file.
  if (files.WriteFile(path, std::span(bytes, start.score_bytes.size()), why) == FileStep::None) return true;
  error = "cannot write " + path + ": " + why;
  return false;
}

}  // namespace qeb::replay
