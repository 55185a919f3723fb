#pragma once
// A platform for replaying games that others send: no screen, no sound, and
// files that live only in memory, so nothing a recording makes the game do
// reaches the disk, and nothing on the disk can shape the replay.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qeb::hall {

class MemoryFiles : public Files {
 public:
  FileRead Read(const std::string& path, FileAccess access, std::size_t limit) override;
  std::unique_ptr<FileReplacement> BeginReplace(const std::string& path, std::string& error) override;
  void RemoveLeftovers(const std::string&) override {}
  FileStep WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) override;
  FileCopy CopyToNew(const std::string& from, const std::string& to, std::string& error) override;
  bool Delete(const std::string& path, std::string& error) override;

  std::map<std::string, std::vector<std::uint8_t>> files;
};

class MemoryPlatform : public Platform {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShellOpen(const std::string&) override {}
  // A name for the game to build its paths from; no folder of that name is
  // ever made or looked at.
  std::string WindowsDirectory() override { return kDir; }
  Files& files() override { return files_; }
  std::unique_ptr<AudioOut> OpenAudio(std::string& error) override;
  void PresentNow() override {}

  static constexpr const char* kDir = "/qeb-tolvan-hall";
  std::vector<std::string> messages;

 private:
  MemoryFiles files_;
};

}  // namespace qeb::hall
