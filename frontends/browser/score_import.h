#pragma once
// The page's import of a table of best players, judged before anything is
// replaced: the stored table goes only for a file that the game itself
// would read without calling it damaged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qeb {

struct ImportVerdict {
  bool accepted = false;
  // Refused: what is wrong with the file, to follow "it" in a sentence.
  // Accepted: what it holds, for the question whether to replace.
  std::string text;
};

// bytes: the file's first bytes (at least the read limit's worth, or all of
// it); size: its whole size.
ImportVerdict JudgeScoreImport(std::span<const std::uint8_t> bytes, std::size_t size);

}  // namespace qeb
