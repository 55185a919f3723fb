#pragma once
// The game's files on a POSIX file system: the desktop and the replay
// driver share this one.
#include "platform/files.h"

namespace qeb {

class PosixFiles : public Files {
 public:
  FileRead Read(const std::string& path, FileAccess access, std::size_t limit) override;
  std::unique_ptr<FileReplacement> BeginReplace(const std::string& path, std::string& error) override;
  FileStep WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) override;
  bool Delete(const std::string& path, std::string& error) override;
};

}  // namespace qeb
