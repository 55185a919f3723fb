#pragma once
// The game's files on a POSIX file system: the desktop and the replay
// driver share this one.
#include <string>

#include "platform/files.h"

namespace qeb {

class PosixFiles : public Files {
 public:
  // root is the data folder. Every folder from it down to a file in it is
  // used only when it is a real folder (not a symbolic link) owned by the
  // user; paths outside it are taken as they come.
  explicit PosixFiles(std::string root = {});

  FileRead Read(const std::string& path, FileAccess access, std::size_t limit) override;
  std::unique_ptr<FileReplacement> BeginReplace(const std::string& path, std::string& error) override;
  void RemoveLeftovers(const std::string& path) override;
  FileStep WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) override;
  FileCopy CopyToNew(const std::string& from, const std::string& to, std::string& error) override;
  bool Delete(const std::string& path, std::string& error) override;

 private:
  std::string root_;
};

// Opens the folder name (relative to the folder at, or AT_FDCWD) when it is
// a real folder owned by the user, never through a symbolic link. -1 when
// it is not, with why set: "is a symbolic link", "belongs to another user",
// or the system's text; errno tells the system's reason.
int OpenOwnFolder(int at, const std::string& name, std::string& why);

}  // namespace qeb
