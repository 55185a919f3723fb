/*
 * Keeps a replayed game's files in one map from path to bytes and gives it an audio output that
 * accepts and drops all samples. A write, a copy or a committed replacement changes the map, and
 * the next Read sees it. The map has no lock, so one platform belongs to one thread at a time.
 */
#include "hall/memory_platform.h"

#include <algorithm>

namespace qeb::hall {
namespace {

// Nothing changes before Commit, so dropping this without one leaves the old bytes; it refers to
// the MemoryFiles and must not outlive them.
class MemoryReplacement : public FileReplacement {
 public:
  MemoryReplacement(MemoryFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
  bool Commit(std::span<const std::uint8_t> bytes, std::string&) override {
    files_.files[path_].assign(bytes.begin(), bytes.end());
    return true;
  }

 private:
  MemoryFiles& files_;
  std::string path_;
};

class SilentAudio : public AudioOut {
 public:
  bool Play(const std::int16_t*, std::size_t, int) override { return true; }
  void Stop() override {}
};

}  // namespace

FileRead MemoryFiles::Read(const std::string& path, FileAccess, std::size_t limit) {
  FileRead r;
  const auto it = files.find(path);
  if (it == files.end()) return r;
  r.result = FileRead::Result::Read;
  // Of 25 stored bytes a limit of 10 gives the first 10, and one of 100 gives all 25.
  r.bytes.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(std::min(limit, it->second.size())));
  return r;
}

std::unique_ptr<FileReplacement> MemoryFiles::BeginReplace(const std::string& path, std::string&) {
  return std::make_unique<MemoryReplacement>(*this, path);
}

FileStep MemoryFiles::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string&) {
  files[path].assign(bytes.begin(), bytes.end());
  return FileStep::None;
}

FileCopy MemoryFiles::CopyToNew(const std::string& from, const std::string& to, std::string& error) {
  if (files.count(to)) return FileCopy::Exists;
  const auto it = files.find(from);
  if (it == files.end()) {
    error = "No such file or directory";
    return FileCopy::Failed;
  }
  files[to] = it->second;
  return FileCopy::Done;
}

bool MemoryFiles::Delete(const std::string& path, std::string&) {
  files.erase(path);
  return true;
}

std::unique_ptr<AudioOut> MemoryPlatform::OpenAudio(std::string&) { return std::make_unique<SilentAudio>(); }

}  // namespace qeb::hall
