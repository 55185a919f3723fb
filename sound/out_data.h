#pragma once
// The sound clip the game carries, and its temporary file.
#include <cstddef>
#include <span>
#include <string>

#include "platform/files.h"

namespace qeb {

// The 24796 bytes of the clip, as embedded in the program.
std::span<const unsigned char> OutData();
// Writes the clip in one piece as the file file_name, private to the user
// and never through a symbolic link. Throws EInOutError.
void WriteSoundFile(Files& files, const std::string& file_name);

}  // namespace qeb
