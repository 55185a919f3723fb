#pragma once
// The sound clip the game carries, and its temporary file.
#include <cstddef>
#include <span>
#include <string>

namespace qeb {

// The 24796 bytes of the clip, as embedded in the program.
std::span<const unsigned char> OutData();
// Creates (or empties) the file, private to the user and never through a
// symbolic link, and writes the clip in one piece. Throws EInOutError.
void WriteSoundFile(const std::string& file_name);

}  // namespace qeb
