#pragma once
// The sound clip the game carries, and its temporary file.
#include <cstddef>
#include <span>
#include <string>

#include "platform/files.h"

namespace qeb {

// The 24796 bytes of the clip, as embedded in the program.
std::span<const unsigned char> OutData();
// Writes the clip in one piece as a new file file_name, private to the
// user; a plain file left there is replaced, anything else is a failure.
// Throws EInOutError, and then no file of ours is under that name.
void WriteSoundFile(Files& files, const std::string& file_name);

}  // namespace qeb
