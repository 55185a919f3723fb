#include "platform/posix/private_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qeb {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(std::string_view prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  std::string tmpl = ((ec ? fs::path("/tmp") : base) / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data())) {
    path_ = tmpl;
  } else {
    error_ = "cannot create a temporary folder in " + tmpl + ": " + std::strerror(errno);
  }
}

PrivateFolder::~PrivateFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

}  // namespace qeb
