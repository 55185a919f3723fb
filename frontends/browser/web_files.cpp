/*
 * Carries changes to files through to the page's store after the in-memory file system has made
 * them. BeginReplace wraps the inner replacement so that the store is written at Commit, while
 * CopyToNew and Delete reach it directly. KeptName decides for all three whether a path is stored.
 */
#include "frontends/browser/web_files.h"

#include <cstdint>

extern "C" {
// frontends/browser/library.js
void qeb_js_store(const char* name, const std::uint8_t* bytes, std::size_t size);
void qeb_js_store_delete(const char* name);
}

namespace qeb {
namespace {

class KeptReplacement : public FileReplacement {
 public:
  KeptReplacement(std::unique_ptr<FileReplacement> inner, std::string name)
      : inner_(std::move(inner)), name_(std::move(name)) {}

  bool Commit(std::span<const std::uint8_t> bytes, std::string& error) override {
    // A failed commit leaves the store as it was.
    if (!inner_->Commit(bytes, error)) return false;
    qeb_js_store(name_.c_str(), bytes.data(), bytes.size());
    return true;
  }

 private:
  std::unique_ptr<FileReplacement> inner_;
  std::string name_;
};

}  // namespace

std::string WebFiles::KeptName(const std::string& path) const {
  // With dir_ "/qeb", "/qeb/a" gives "a"; "/qeb/" is too short, "/qebx/a" lacks the slash after
  // dir_, and "/qeb/Temp/a" has a second one, so these give "".
  if (path.size() <= dir_.size() + 1 || path.compare(0, dir_.size(), dir_) != 0 || path[dir_.size()] != '/') {
    return {};
  }
  std::string name = path.substr(dir_.size() + 1);
  return name.find('/') == std::string::npos ? name : std::string{};
}

std::unique_ptr<FileReplacement> WebFiles::BeginReplace(const std::string& path, std::string& error) {
  std::unique_ptr<FileReplacement> inner = files_.BeginReplace(path, error);
  const std::string name = KeptName(path);
  // Null passes through unwrapped, so KeptReplacement can rely on inner_.
  if (!inner || name.empty()) return inner;
  return std::make_unique<KeptReplacement>(std::move(inner), name);
}

FileCopy WebFiles::CopyToNew(const std::string& from, const std::string& to, std::string& error) {
  const FileCopy copied = files_.CopyToNew(from, to, error);
  const std::string name = KeptName(to);
  if (copied != FileCopy::Done || name.empty()) return copied;
  // A damaged table kept aside lasts as the score file does.
  const FileRead kept = files_.Read(to, FileAccess::Read, SIZE_MAX);
  if (kept.result == FileRead::Result::Read) qeb_js_store(name.c_str(), kept.bytes.data(), kept.bytes.size());
  return copied;
}

bool WebFiles::Delete(const std::string& path, std::string& error) {
  if (!files_.Delete(path, error)) return false;
  if (const std::string name = KeptName(path); !name.empty()) qeb_js_store_delete(name.c_str());
  return true;
}

}  // namespace qeb
