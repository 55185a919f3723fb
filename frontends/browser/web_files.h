#pragma once
// The page's files: the in-memory file system of the module for the game's
// own steps, with every file it replaces or deletes in the Windows
// directory (the score file) written through to the page's IndexedDB at
// once, so a tab that is closed or killed loses nothing that was saved.
#include <string>

#include "platform/posix/posix_files.h"

namespace qeb {

class WebFiles : public Files {
 public:
  // Files under dir are kept, by their names; its Temp folder is not.
  explicit WebFiles(std::string dir) : dir_(std::move(dir)) {}

  FileRead Read(const std::string& path, FileAccess access, std::size_t limit) override {
    return files_.Read(path, access, limit);
  }
  std::unique_ptr<FileReplacement> BeginReplace(const std::string& path, std::string& error) override;
  FileStep WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) override {
    return files_.WriteFile(path, bytes, error);
  }
  void RemoveLeftovers(const std::string& path) override { files_.RemoveLeftovers(path); }
  FileCopy CopyToNew(const std::string& from, const std::string& to, std::string& error) override;
  bool Delete(const std::string& path, std::string& error) override;

  // The name a kept file is stored under, or "" for one that is not kept.
  std::string KeptName(const std::string& path) const;

 private:
  std::string dir_;
  PosixFiles files_;
};

}  // namespace qeb
