#pragma once
// A folder of the program's own under the system's temporary folder, made
// private (0700, as mkdtemp makes it) and removed with everything in it
// when the object goes: where a replay or a watched recording keeps the
// files its game writes, away from the player's own. It is held (a lock on
// the folder) while the object lives, so that a later one can tell a
// folder that a killed run left behind, and removes those.
#include <string>
#include <string_view>

namespace qeb {

class PrivateFolder {
 public:
  // prefix begins the folder's name; "-" and six random characters follow.
  explicit PrivateFolder(std::string_view prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Empty when no folder could be made; error then says why (the folder
  // that was asked for and the system's text).
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  int lock_ = -1;
};

}  // namespace qeb
